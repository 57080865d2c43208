/*
 * Serves sprite frames by name. A request first tries the cache; on a miss the name is parsed,
 * checked against the frame-count tables, drawn and stored under that same name. The tables decide
 * which frames exist, and contains, draw and image all rely on them. Changing a count also changes
 * the timing of the poses, because the count is passed on to them.
 */
#include "Pet/Art/SkinFrames.h"

#include "Pet/Art/CharacterPainter.h"
#include "Pet/Art/CharacterPose.h"

namespace {

// The cache cost of an image, at least 1 so that even a tiny one counts. A 192 by 208 frame at
// four bytes a pixel costs 156, so the default limit holds about 420 frames.
qsizetype kilobytes(const QImage &image)
{
    return std::max<qsizetype>(1, image.sizeInBytes() / 1024);
}

} // namespace

SkinFrames::SkinFrames()
    : m_cache(int(defaultCacheBytes / 1024))
{
}

SkinFrames &SkinFrames::shared()
{
    static SkinFrames instance;
    return instance;
}

// Splits from the right, so the skin may contain underscores but the state may not: skin_a_b_X_3
// gives skin a_b, state text X and index 3.
std::optional<SkinFrames::FrameName> SkinFrames::parse(const QString &name)
{
    static const QString prefix = QStringLiteral("skin_");
    if (!name.startsWith(prefix))
        return std::nullopt;
    const qsizetype lastUnderscore = name.lastIndexOf(u'_');
    const qsizetype stateUnderscore = name.lastIndexOf(u'_', lastUnderscore - 1);
    // Also catches -1 from a failed search, as well as names whose skin would be empty.
    if (stateUnderscore <= prefix.size())
        return std::nullopt;
    const QStringView index = QStringView(name).mid(lastUnderscore + 1);
    // One or two digits without a leading zero, so the index is 0 to 99, its conversion can't
    // fail, and each frame has a single spelling and thus a single cache entry.
    if (index.isEmpty() || (index.size() > 1 && index.front() == u'0') || index.size() > 2)
        return std::nullopt;
    for (QChar c : index)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const auto state = PetAnimationActions::fromRawValue(QStringView(name).mid(stateUnderscore + 1, lastUnderscore - stateUnderscore - 1));
    if (!state)
        return std::nullopt;
    return FrameName{name.mid(prefix.size(), stateUnderscore - prefix.size()), *state, index.toInt()};
}

QString SkinFrames::name(const QString &skin, PetAnimationAction state, int index)
{
    return QStringLiteral("skin_") + skin + u'_' + PetAnimationActions::rawValue(state) + u'_' + QString::number(index);
}

// Zero means the set lacks that state. Rooted pets have no running frames, and quick ones differ
// from standard only in shorter happy and sad loops.
int SkinFrames::frameCount(Art::FrameSet set, PetAnimationAction state)
{
    using A = PetAnimationAction;
    using Art::FrameSet;
    switch (set) {
    case FrameSet::mech:
        switch (state) {
        case A::idle: case A::happy: case A::sad: case A::crash: return 10;
        case A::run: case A::attack: return 8;
        case A::shoot: return 4;
        default: return 0;
        }
    case FrameSet::polar:
        switch (state) {
        case A::idle: case A::happy: case A::walk: return 12;
        case A::sad: case A::jump: case A::run: case A::crash: return 10;
        case A::attack: return 8;
        case A::hurt: return 6;
        default: return 0;
        }
    case FrameSet::standard:
    case FrameSet::quick:
    case FrameSet::rooted: {
        const bool standard = set == FrameSet::standard;
        switch (state) {
        case A::idle: return 6;
        case A::happy: return standard ? 9 : 6;
        case A::sad: return standard ? 8 : 6;
        case A::runleft: case A::runright: return set == FrameSet::rooted ? 0 : 8;
        case A::run: return set == FrameSet::rooted ? 0 : 6;
        case A::waving: return 4;
        case A::jump: return 5;
        case A::failed: return 8;
        case A::waiting: case A::review: return 6;
        default: return 0;
        }
    }
    }
    return 0;
}

int SkinFrames::frameCount(const QString &skin, PetAnimationAction state)
{
    const Art::Design *design = Art::findDesign(skin);
    return design ? frameCount(design->frames, state) : 0;
}

QImage SkinFrames::draw(const QString &skin, PetAnimationAction state, int index, QSize size)
{
    const Art::Design *design = Art::findDesign(skin);
    if (!design)
        return {};
    const int count = frameCount(design->frames, state);
    // Also rejects states without frames, since no index is below a count of 0.
    if (index < 0 || index >= count)
        return {};
    return Art::drawFrame(*design, Art::poseFor(design->frames, state, index, count), size);
}

bool SkinFrames::contains(const QString &name) const
{
    const auto frame = parse(name);
    // A parsed index is never negative, so the upper bound is enough. An unknown skin has a count
    // of 0 and fails here too.
    return frame && frame->index < frameCount(frame->skin, frame->state);
}

QImage SkinFrames::image(const QString &name)
{
    if (const QImage *cached = m_cache.object(name))
        return *cached;
    const auto frame = parse(name);
    if (!frame)
        return {};
    QImage drawn = draw(frame->skin, frame->state, frame->index);
    if (drawn.isNull())
        return {};
    // The cache takes ownership of the new object and may delete it at once if it costs more than
    // the limit, so the local image is returned instead of the stored one. Both share the same
    // pixels, so the copy is cheap.
    m_cache.insert(name, new QImage(drawn), kilobytes(drawn));
    return drawn;
}

void SkinFrames::setCacheLimit(qint64 bytes)
{
    // Never below one kilobyte. Lowering the limit evicts frames immediately until the rest fit.
    m_cache.setMaxCost(qsizetype(std::max<qint64>(1, bytes / 1024)));
}

void SkinFrames::clearCache()
{
    m_cache.clear();
}

// Converted back from whole kilobytes, so it is approximate for images whose size isn't a multiple
// of 1024.
qint64 SkinFrames::cachedBytes() const
{
    return qint64(m_cache.totalCost()) * 1024;
}
