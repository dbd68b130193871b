/*
 * Builds the display texts of signals from a record and a few settings held here, and supplies
 * do-nothing versions of the progress hooks for a derived class to override. Labels go from
 * sig_label, which picks the parts by style, to make_sig_label, which joins them, with ids written
 * by sig_id_text. The dotted setting decides the id form at each call, so texts already made keep
 * the old form until they are built again after sig_sigdotted_changed.
 */
#include "gui/appbase/tcAppGlobalBase.h"

#include "common/core/AppBrand.h"
#include "common/core/TextHelpers.h"

#include <QDebug>
#include <QTime>

tcAppGlobalBase::tcAppGlobalBase(QObject* parent) : QObject(parent) {}

tcAppGlobalBase::~tcAppGlobalBase() = default;

void tcAppGlobalBase::DebugTrace(const QString& text)
{
    // Both values go in with one arg call, so a "%1" inside the text is left as it is.
    qDebug().noquote() << QStringLiteral("%1 %2").arg(
        QTime::currentTime().toString(QStringLiteral("hh::mm::ss:zzz")), text);
}

void tcAppGlobalBase::connect_splash_progress(QWidget& mainWindow)
{
    static_cast<void>(mainWindow);
}

void tcAppGlobalBase::slot_ShowProgressMsg(const QString& text, int percent)
{
    static_cast<void>(text);
    static_cast<void>(percent);
}

bool tcAppGlobalBase::is_vxq_mode()
{
    return IsSecondBrand();
}

void tcAppGlobalBase::set_sig_dotted(bool dotted)
{
    if (dotted == m_sigDotted) {
        return;
    }
    // Stored before the signal, so that slots asking for an id text get the new form.
    m_sigDotted = dotted;
    emit sig_sigdotted_changed();
}

QString tcAppGlobalBase::width_text(uint32_t width)
{
    switch (width) {
    case 0:
        return QStringLiteral("LIO");
    case 1:
        return QStringLiteral("Mono");
    case 2:
        return QStringLiteral("Stereo");
    case 8:
        return QStringLiteral("Surround 5.1");
    default:
        return QString();
    }
}

QString tcAppGlobalBase::sig_id_text(uint32_t id) const
{
    return QString::fromStdString(m_sigDotted ? SigIdToDotted(id) : HexU32ToStr(id));
}

// Parts stand in the order id, name, location, width. Id 0x1A, name Mic, width 1 and summed, with
// id and width asked for, give "0000001A - Mic - MonoSum" when not dotted.
QString tcAppGlobalBase::make_sig_label(const tcSigDbRec& item, bool withId, bool withLocation,
                                        bool withWidth, bool summed) const
{
    const QString separator = QStringLiteral(" - ");
    QString label;
    if (withId) {
        label += sig_id_text(item.id);
    }
    if (!label.isEmpty()) {
        label += separator;
    }
    label += item.name;
    if (withLocation) {
        label += separator + item.location;
    }
    if (withWidth) {
        label += separator + width_text(item.width);
        if (item.width == 1 && summed) {
            label += QStringLiteral("Sum");
        }
    }
    return label;
}

QString tcAppGlobalBase::sig_label(const tcSigDbRec& item, bool summed) const
{
    switch (sig_label_style()) {
    case 1:
        return make_sig_label(item, false, true, false, summed);
    case 2:
        return make_sig_label(item, true, false, false, summed);
    case 3:
        return make_sig_label(item, false, false, true, summed);
    default:
        return make_sig_label(item, false, false, false, summed);
    }
}

QString tcAppGlobalBase::endpoint_id_text(bool source, uint32_t id) const
{
    // The whole 32-bit value is compared, so 0x1FFFF is an ordinary id.
    if (id == 0xFFFF)
        return source ? QStringLiteral("No Source") : QStringLiteral("No Destination");
    return sig_id_text(id);
}
