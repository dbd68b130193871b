#pragma once

#include <QDir>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <array>
#include <memory>
#include <vector>

// One piece of equipment in six looks of 45 x 31, made from one picture: normal, offline, error,
// configured, configured but not connected, not configured. A file that cannot be read gives
// empty icons.
class tcIconSet
{
public:
    static constexpr int kWidth = 45;
    static constexpr int kHeight = 31;

    void Load(const QString& path);

    QIcon normal_icon() const { return QIcon(m_pixmaps[0]); }
    QIcon alt_icon() const { return QIcon(m_pixmaps[1]); }
    QIcon error_icon() const { return QIcon(m_pixmaps[2]); }
    QIcon cfg_yes_icon() const { return QIcon(m_pixmaps[3]); }
    QIcon cfg_maybe_icon() const { return QIcon(m_pixmaps[4]); }
    QIcon cfg_no_icon() const { return QIcon(m_pixmaps[5]); }
    // Online: normal, else offline.
    QIcon look(bool online) const { return online ? normal_icon() : alt_icon(); }

private:
    std::array<QPixmap, 6> m_pixmaps;
};

// The icons of units, surfaces, other makers' products, cards and AES67 devices, and the status
// dots. The drawn pictures are loaded when built; the folders of other makers' products and of
// surfaces are scanned by slot_init, queued to run once the event loop runs. GUI thread only.
class tcIconManager : public QObject
{
    Q_OBJECT

public:
    // Status pixmaps of GetDotIcon.
    enum teStatus {
        kCpu1 = 0,
        kCpu2 = 1,
        kDotGreen = 2,
        kDotYellow = 3,
        kDotRed = 4
    };

    // `productIcons` and `surfaceIcons` are the folders "3picons" and "surfaceicons".
    tcIconManager(const QDir& productIcons, const QDir& surfaceIcons);
    ~tcIconManager() override;

    QIcon GetTrellIcon(int type, bool online, bool clockMaster) const;
    QIcon GetTrellConfigIcon(int type, bool connected, bool configured) const;
    // Status 1 adds the yellow dot, 2 the red one.
    QIcon GetSurfaceIcon(const QString& surfaceType, bool online, int status) const;
    QIcon GetProductIcon(const QString& vendor, const QString& product, bool online) const;
    QIcon GetCardIcon(bool online) const { return m_card.look(online); }
    QIcon GetAes67DeviceIcon(bool online) const { return m_aes67Device.look(online); }
    // The icon with status pixmap 0 to 4 drawn over it; any other status gives the icon as it is.
    QIcon GetDotIcon(const QIcon& icon, int status) const;

public slots:
    void slot_init();

private:
    struct tcProductIcon
    {
        tcIconSet icons;
        QString vendor;
        // Empty for the vendor's own icon.
        QString product;
    };
    struct tcSurfaceIcon
    {
        tcIconSet icons;
        QString surfaceType;
    };
    struct tcTrellTypeIcon
    {
        tcIconSet icons;
        int type;
    };

    const tcIconSet& TrellSet(int type) const;

    QDir m_productDir;
    QDir m_surfaceDir;
    std::vector<tcProductIcon> m_productIcons;
    std::vector<tcSurfaceIcon> m_surfaceIcons;
    std::vector<tcTrellTypeIcon> m_trellTypeIcons;
    tcIconSet m_defaultProduct;
    tcIconSet m_defaultSurface;
    tcIconSet m_defaultTrell;
    tcIconSet m_clockMaster;
    tcIconSet m_card;
    tcIconSet m_aes67Device;
    std::array<QPixmap, 5> m_status;
};
