/*
 * Builds icons from picture files and picks one per lookup. Each picture becomes a tcIconSet of
 * ready-drawn looks, so a lookup chooses a set and a look, and GetSurfaceIcon may also draw a dot
 * over the result. The constructor loads the default sets and the status pixmaps; slot_init later
 * appends the sets found in the two folders and those for particular unit types. Until it has run,
 * the type, surface and product lookups find empty lists and give the defaults.
 */
#include "gui/widgets/tcIconManager.h"

#include "common/core/SharedHelpers.h"
#include "gui/widgets/DrawHelpers.h"
#include "gui/widgets/ProgramImages.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTimer>

namespace {

constexpr int kErrorSize = 30;
constexpr int kCfgSize = 10;

QString Resource(const char* file)
{
    return ResourcePath(QLatin1String(file), QStringLiteral(":/Resources"));
}

// A null pixmap is handed back as it is, because scaling one only makes Qt print a warning. The
// proportions are not kept, so each picture fills the asked size exactly.
QPixmap Scaled(const QPixmap& pixmap, int width, int height)
{
    return pixmap.isNull()
               ? pixmap
               : pixmap.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The picture with the overlay drawn at `at`.
QPixmap Overlaid(const QPixmap& base, const QPixmap& overlay, const QPoint& at)
{
    // The copy shares its pixels with the base until the painter opens on it, when Qt detaches it;
    // the base therefore stays unpainted and can be reused for the next look.
    QPixmap result = base;
    // With either picture missing the base is returned alone, so a missing overlay costs the mark
    // and not the icon. The inner block also ends the painter before the pixmap is returned.
    if (!result.isNull() && !overlay.isNull()) {
        QPainter painter(&result);
        painter.drawPixmap(at, overlay);
    }
    return result;
}

// The name without every ".png", whatever its case.
QString WithoutPng(const QString& fileName)
{
    static const QRegularExpression png(QStringLiteral("\\.png"),
                                        QRegularExpression::CaseInsensitiveOption);
    // remove() changes the string it is called on, hence the temporary copy of the name.
    return QString(fileName).remove(png);
}

tcIconSet LoadedSet(const QString& path)
{
    tcIconSet set;
    set.Load(path);
    return set;
}

} // namespace

void tcIconSet::Load(const QString& path)
{
    const QPixmap normal = Scaled(QPixmap(path), kWidth, kHeight);
    // Centres the small mark vertically at the left edge: (31 - 10) / 2 gives 10. For an
    // unreadable picture the height is 0 and the offset -5, but Overlaid then draws nothing.
    const QPoint cfgAt(0, (normal.height() - kCfgSize) / 2);
    // The order of the array is what the icon getters in the header index by, so the two must
    // change together.
    m_pixmaps[0] = normal;
    m_pixmaps[1] = Overlaid(normal, QPixmap(Resource("not_active_overlay.png")), QPoint(0, 0));
    m_pixmaps[2] = Overlaid(
        normal, Scaled(QPixmap(Resource("error_overlay.png")), kErrorSize, kErrorSize), QPoint());
    m_pixmaps[3] =
        Overlaid(normal, Scaled(QPixmap(Resource("cfg_yes.png")), kCfgSize, kCfgSize), cfgAt);
    m_pixmaps[4] =
        Overlaid(normal, Scaled(QPixmap(Resource("cfg_maybe.png")), kCfgSize, kCfgSize), cfgAt);
    m_pixmaps[5] =
        Overlaid(normal, Scaled(QPixmap(Resource("cfg_no.png")), kCfgSize, kCfgSize), cfgAt);
}

tcIconManager::tcIconManager(const QDir& productIcons, const QDir& surfaceIcons)
    : m_productDir(productIcons), m_surfaceDir(surfaceIcons)
{
    InitProgramImages();
    m_defaultProduct.Load(Resource("3rdPartyDev.png"));
    m_defaultSurface.Load(Resource("surface.png"));
    m_defaultTrell.Load(Resource("square.png"));
    m_clockMaster.Load(Resource("clkmstr.png"));
    m_card.Load(Resource("rqx_card.png"));
    m_aes67Device.Load(Resource("aes67_dev.png"));
    m_status[kCpu1] = QPixmap(Resource("cpu_1_overlay.png"));
    m_status[kCpu2] = QPixmap(Resource("cpu_2_overlay.png"));
    // One dot picture, tinted three times, serves all three colours.
    const QPixmap dot(Resource("dot.png"));
    m_status[kDotGreen] = tint_pixmap(dot, Qt::green);
    m_status[kDotYellow] = tint_pixmap(dot, Qt::yellow);
    m_status[kDotRed] = tint_pixmap(dot, Qt::red);
    // The folder scan waits for the event loop, so building the manager does not wait for the
    // disk. The timer is tied to this object and does not fire once it is destroyed.
    QTimer::singleShot(0, this, &tcIconManager::slot_init);
}

tcIconManager::~tcIconManager() = default;

void tcIconManager::slot_init()
{
    // Hidden files too: ".png" is the icon of the empty vendor name.
    const QStringList productFiles =
        m_productDir.entryList({QStringLiteral("*.png"), QStringLiteral("*.*.png")},
                               QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString& file : productFiles) {
        // The name carries the key: "Vendor.png" gives the vendor's own icon with an empty
        // product, "Vendor.Model.png" that of one product. ".png" leaves an empty text, which
        // still splits into one empty part, so at(0) exists. "a.b.c.png" has three parts and is
        // skipped.
        const QStringList parts = WithoutPng(file).split(QLatin1Char('.'));
        if (parts.size() > 2)
            continue;
        m_productIcons.push_back({LoadedSet(m_productDir.absoluteFilePath(file)), parts.at(0),
                                  parts.size() == 2 ? parts.at(1) : QString()});
    }
    const QStringList surfaceFiles =
        m_surfaceDir.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Unsorted);
    for (const QString& file : surfaceFiles)
        m_surfaceIcons.push_back(
            {LoadedSet(m_surfaceDir.absoluteFilePath(file)), WithoutPng(file)});

    // The types are compared as plain ints, so 0xFFFE stands for 65534 and would not match -2.
    m_trellTypeIcons.push_back({LoadedSet(Resource("computer.png")), 0xFFFE});
    m_trellTypeIcons.push_back({LoadedSet(Resource("bridgetrell.png")), 0xFFFD});
    m_trellTypeIcons.push_back({LoadedSet(Resource("bridgetrell.png")), 19});
    m_trellTypeIcons.push_back({LoadedSet(Resource("trell_stagebox.png")), 21});
}

const tcIconSet& tcIconManager::TrellSet(int type) const
{
    for (const tcTrellTypeIcon& icon : m_trellTypeIcons) {
        if (icon.type == type)
            return icon.icons;
    }
    return m_defaultTrell;
}

QIcon tcIconManager::GetTrellIcon(int type, bool online, bool clockMaster) const
{
    // The clock master picture replaces that of the type; the online flag still chooses between
    // the normal and the offline look.
    return clockMaster ? m_clockMaster.look(online) : TrellSet(type).look(online);
}

QIcon tcIconManager::GetTrellConfigIcon(int type, bool connected, bool configured) const
{
    const tcIconSet& set = TrellSet(type);
    // Not being configured outweighs the connection: an unconfigured unit gets the same mark
    // whether connected or not.
    if (!configured)
        return set.cfg_no_icon();
    return connected ? set.cfg_yes_icon() : set.cfg_maybe_icon();
}

QIcon tcIconManager::GetSurfaceIcon(const QString& surfaceType, bool online, int status) const
{
    // The loop does not stop at a match, so with two equal types the last one loaded wins. The
    // comparison is case-sensitive.
    const tcIconSet* set = &m_defaultSurface;
    for (const tcSurfaceIcon& icon : m_surfaceIcons) {
        if (icon.surfaceType == surfaceType)
            set = &icon.icons;
    }
    const QIcon icon = set->look(online);
    if (status == 1)
        return GetDotIcon(icon, kDotYellow);
    if (status == 2)
        return GetDotIcon(icon, kDotRed);
    return icon;
}

QIcon tcIconManager::GetProductIcon(const QString& vendor, const QString& product,
                                    bool online) const
{
    // The exact pair is tried over the whole list before the vendor's own icon, because the folder
    // is read unsorted and the vendor's entry may come first. With "Vendor.png" and
    // "Vendor.Model.png" loaded, product "Model" gets the second, any other product of that vendor
    // the first, and another vendor the default.
    for (const tcProductIcon& icon : m_productIcons) {
        if (icon.vendor == vendor && icon.product == product)
            return icon.icons.look(online);
    }
    for (const tcProductIcon& icon : m_productIcons) {
        if (icon.vendor == vendor && icon.product.isEmpty())
            return icon.icons.look(online);
    }
    return m_defaultProduct.look(online);
}

QIcon tcIconManager::GetDotIcon(const QIcon& icon, int status) const
{
    // The range is tested first, as the status then indexes the array. A status pixmap that failed
    // to load also leaves the icon unchanged.
    if (status < kCpu1 || status > kDotRed || m_status[size_t(status)].isNull())
        return icon;
    const QPixmap base =
        icon.pixmap(tcIconSet::kWidth, tcIconSet::kHeight, QIcon::Normal, QIcon::Off);
    return QIcon(Overlaid(base, m_status[size_t(status)], QPoint(0, 0)));
}
