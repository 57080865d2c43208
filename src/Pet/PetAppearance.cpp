/*
 * Answers what a pet is called, which actions it can play and which image shows a frame, choosing
 * the source by the pet's id. Names, specs and frame counts come from the imported record if there
 * is one, otherwise from the built-in catalogue and its frame sources. availableAnimationActions
 * is built on animationFrameCount, and image takes apart names of the form that previewName makes.
 * A pet object holds nothing but its id, so its answers can change when the registry is configured
 * again.
 */
#include "Pet/PetAppearance.h"

#include "Pet/Art/SkinFrames.h"
#include "Pet/ImportedPetRegistry.h"
#include "Pet/PetFrameProbe.h"
#include "Pet/PetImageResources.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace {

using A = PetAnimationAction;

QList<PetAppearance> atPositions(std::span<const int> positions)
{
    QList<PetAppearance> out;
    // Positions count from 1, so position 1 is the entry at index 0. Each must lie between 1 and
    // the size of the catalogue, as at() requires.
    for (int position : positions)
        out.append(PetAppearance::allCases().at(position - 1));
    return out;
}

// An optional sign and decimal digits, nothing else.
std::optional<int> strictInteger(QStringView text)
{
    // The digits are checked by hand because toInt also accepts surrounding white space. A sign
    // with nothing after it is refused here too.
    const QStringView digits = text.startsWith(u'+') || text.startsWith(u'-') ? text.mid(1) : text;
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    // Digits alone do not ensure a fit: 99999999999 overflows int, leaves ok false and gives no
    // value.
    const int value = text.toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

std::optional<PetAppearance> PetAppearance::fromRawValue(const QString &rawValue)
{
    if (PetSkinCatalog::find(rawValue) || ImportedPetRegistry::record(rawValue))
        return PetAppearance(rawValue);
    return std::nullopt;
}

PetAppearance PetAppearance::robot()
{
    // Robot, mech and polar are found by their place in the catalogue. animationFrameCount
    // compares against them, so moving the first three entries would send pets to the wrong frame
    // source.
    return allCases().at(0);
}

PetAppearance PetAppearance::mech()
{
    return allCases().at(1);
}

PetAppearance PetAppearance::polar()
{
    return allCases().at(2);
}

const QList<PetAppearance> &PetAppearance::allCases()
{
    // Built on the first call and kept, so the returned reference stays valid while the program
    // runs.
    static const QList<PetAppearance> cases = [] {
        QList<PetAppearance> out;
        for (const auto &entry : PetSkinCatalog::entries())
            out.append(PetAppearance(QString(entry.id)));
        return out;
    }();
    return cases;
}

QList<PetAppearance> PetAppearance::availableCases()
{
    QList<PetAppearance> selectable;
    // builtIn() is not null here, since these ids were taken from the catalogue it searches.
    for (const PetAppearance &appearance : allCases())
        if (appearance.builtIn()->selectable)
            selectable.append(appearance);
    QList<PetAppearance> out;
    // With A, B, C, D selectable and C, X, A featured, this loop gives C, A and skips X; the next
    // adds B, D in catalogue order without repeating the first two.
    for (const PetAppearance &featured : featuredCases())
        if (selectable.contains(featured))
            out.append(featured);
    for (const PetAppearance &appearance : std::as_const(selectable))
        if (!out.contains(appearance))
            out.append(appearance);
    return out;
}

const QList<PetAppearance> &PetAppearance::featuredCases()
{
    static const QList<PetAppearance> cases = atPositions(PetSkinCatalog::featuredPositions());
    return cases;
}

const QList<PetAppearance> &PetAppearance::removedCases()
{
    static const QList<PetAppearance> cases = atPositions(PetSkinCatalog::removedPositions());
    return cases;
}

const PetSkinCatalog::Entry *PetAppearance::builtIn() const
{
    return PetSkinCatalog::find(m_rawValue);
}

bool PetAppearance::isImported() const
{
    return ImportedPetRegistry::record(m_rawValue).has_value();
}

QString PetAppearance::name() const
{
    if (const auto record = ImportedPetRegistry::record(m_rawValue))
        return record->name;
    if (const auto *entry = builtIn())
        return QString::fromUtf16(entry->name);
    // Reached when an imported pet has left the registry since this object was made.
    return m_rawValue;
}

QString PetAppearance::tagline() const
{
    if (const auto record = ImportedPetRegistry::record(m_rawValue))
        return record->tagline;
    if (const auto *entry = builtIn())
        return QString::fromUtf16(entry->tagline);
    return name() + u"陪你盯盘"_s;
}

std::optional<PetSkinCategory> PetAppearance::category() const
{
    // Asked first so that an imported pet sharing a built-in id does not show up under that
    // entry's category.
    if (isImported())
        return std::nullopt;
    if (const auto *entry = builtIn())
        return entry->category;
    return std::nullopt;
}

std::optional<PetSkinSpec> PetAppearance::skinSpec() const
{
    if (const auto record = ImportedPetRegistry::record(m_rawValue)) {
        const auto &counts = record->frameCounts;
        // A state the record lacks counts as 0. The last number is the larger of the two running
        // directions, so 4 left and 8 right gives 8.
        return PetSkinSpec{counts.value(u"idle"_s), counts.value(u"happy"_s), counts.value(u"sad"_s),
                           std::max(counts.value(u"runleft"_s), counts.value(u"runright"_s))};
    }
    if (const auto *entry = builtIn())
        return entry->spec;
    return std::nullopt;
}

int PetAppearance::animationFrameCount(PetAnimationAction action) const
{
    const QString state = PetAnimationActions::rawValue(action);
    if (const auto record = ImportedPetRegistry::record(m_rawValue))
        return record->frameCounts.value(state);
    // The robot has no frame names, as previewName shows; the 1 just marks an action as playable.
    if (*this == robot())
        return action == A::idle || action == A::happy || action == A::sad ? 1 : 0;
    if (*this == mech())
        return SkinFrames::frameCount(Art::FrameSet::mech, action);
    if (*this == polar())
        return SkinFrames::frameCount(Art::FrameSet::polar, action);
    // Imported pets have returned above, so this holds only for catalogue ids and keeps an id that
    // is no longer known from being probed.
    if (skinSpec())
        return PetFrameProbe::frameCount(m_rawValue, state);
    return 0;
}

QList<PetAnimationAction> PetAppearance::availableAnimationActions() const
{
    if (*this == robot())
        return {A::idle, A::happy, A::sad};
    // A pet that has all nine is offered exactly these in this order, even if it also has happy or
    // walk. If one is missing, the list below follows declaration order instead.
    const QList<A> preferred{A::idle, A::runright, A::runleft, A::waving, A::jump,
                             A::failed, A::waiting, A::run, A::review};
    if (std::all_of(preferred.begin(), preferred.end(), [this](A a) { return animationFrameCount(a) > 0; }))
        return preferred;
    QList<A> out;
    for (A action : PetAnimationActions::allCases())
        if (animationFrameCount(action) > 0)
            out.append(action);
    return out;
}

QString PetAppearance::previewName() const
{
    if (*this == robot())
        return {};
    return u"skin_"_s + m_rawValue + u"_idle_0"_s;
}

QImage PetAppearance::image(const QString &name) const
{
    if (!isImported())
        return PetImageResources::image(name);
    for (A action : PetAnimationActions::allCases()) {
        const QString state = PetAnimationActions::rawValue(action);
        // The closing underscore keeps run from matching runleft. For a pet "fox",
        // "skin_fox_runleft_3" fails the prefix "skin_fox_run_" but matches "skin_fox_runleft_",
        // leaving "3" as the index.
        const QString prefix = u"skin_"_s + m_rawValue + u'_' + state + u'_';
        if (!name.startsWith(prefix))
            continue;
        // A remainder such as "3x" gives no index, so the loop runs on and the result is a null
        // image.
        if (const auto index = strictInteger(QStringView(name).mid(prefix.size())))
            return ImportedPetRegistry::image(m_rawValue, state, *index);
    }
    return {};
}
