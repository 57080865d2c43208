#pragma once

#include "Views/Sheets/SheetPage.h"

class PetStore;
class QLabel;
class QLineEdit;

// The brokerage key sheet: two masked fields bound to the store's key fields,
// the status line coloured by what it reports, a note that typed keys are
// used only once saved, and "保存并刷新" / "清除本机密钥". Showing it loads the
// key file if the store has not yet. The close button and Escape only ask the
// presenter to dismiss it; nothing is saved or cleared on closing.
class AlpacaSettingsPage final : public SheetPage {
    Q_OBJECT
public:
    explicit AlpacaSettingsPage(PetStore &store, QWidget *parent = nullptr);

    QLineEdit *keyField() const { return m_key; }
    QLineEdit *secretField() const { return m_secret; }
    QLabel *statusLine() const { return m_status; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *makeKeyField(const QString &placeholder, const QString &caption);
    void refresh();
    void fitHeight();

    PetStore &m_store;
    QLineEdit *m_key;
    QLineEdit *m_secret;
    QLabel *m_status;
    QLabel *m_unsaved;
};
