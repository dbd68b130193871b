#pragma once

#include "gui/appbase/tcSigDbRec.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <string>

class QWidget;

// The part of the application object that needs no widgets: display texts of signals and the
// brand. It is handed to what reads it; the widget half in gui/app derives
// from it. GUI thread only, apart from DebugTrace and the read-only getters of values set before
// other threads start.
class tcAppGlobalBase : public QObject
{
    Q_OBJECT

public:
    // The grid label style of the main crosspoint until the preferences set it.
    static constexpr int kDefaultLabelStyle = 2;

    explicit tcAppGlobalBase(QObject* parent = nullptr);
    ~tcAppGlobalBase() override;

    // "hh::mm::ss:zzz text" on the debug output; any thread.
    static void DebugTrace(const QString& text);

    // The program runs as the second brand.
    static bool is_vxq_mode();

    // "-mcast-relaxed": the stream and network settings skip their checks of multicast ranges.
    bool mcast_relaxed() const { return m_mcastRelaxed; }
    void set_mcast_relaxed(bool relaxed) { m_mcastRelaxed = relaxed; }
    // "-engineering" with a number other than 0.
    bool engineering_mode() const { return m_engineeringMode; }
    void set_engineering_mode(bool engineering) { m_engineeringMode = engineering; }

    // Identifiers shown in dotted form first; emits sig_sigdotted_changed when it changes.
    bool sig_dotted() const { return m_sigDotted; }
    void set_sig_dotted(bool dotted);
    // 0 name, 1 with location, 2 with id, 3 with width; others show the name only. The main
    // crosspoint's grid label preference once the preferences exist.
    virtual int sig_label_style() const { return m_labelStyle; }
    void set_sig_label_style(int style) { m_labelStyle = style; }

    // The program is the active application of the desktop.
    virtual bool application_active() const { return false; }

    // "LIO", "Mono", "Stereo", "Surround 5.1", or empty for any other code.
    static QString width_text(uint32_t width);
    // Dotted or "%08X", as the dotted-identifier preference says.
    QString sig_id_text(uint32_t id) const;
    // The label's parts joined by " - "; "Sum" follows a mono width when `summed` (the caller
    // knows whether the unit sums the signal: this layer reaches no unit).
    QString make_sig_label(const tcSigDbRec& item, bool withId, bool withLocation, bool withWidth,
                           bool summed) const;
    // The label in the style the settings hold.
    QString sig_label(const tcSigDbRec& item, bool summed) const;
    // "No Source" or "No Destination" for 0xFFFF, else sig_id_text.
    QString endpoint_id_text(bool source, uint32_t id) const;

    // Removes the locator client's log hook, which writes to the system log; nothing when it was
    // not installed.
    virtual void remove_locator_callback() {}

    // The main window's constructor calls it before it tells any progress: the widget half makes
    // the progress dialog over `mainWindow` that shows the progress once the splash has closed.
    // Nothing here.
    virtual void connect_splash_progress(QWidget& mainWindow);

public slots:
    // One step of the start-up's progress, as the main window tells it while it is built, shown
    // and closed, and the hub as it adds units; `percent` is 0 to 100, or -1 for a wait of no
    // known length. The widget half shows it; nothing here.
    virtual void slot_ShowProgressMsg(const QString& text, int percent);

signals:
    void sig_sigdotted_changed();
    // A line for the log window: source 0 is the program itself.
    void sig_write_to_log(int source, int unit, const QString& text);

private:
    bool m_mcastRelaxed = false;
    bool m_engineeringMode = false;
    bool m_sigDotted = false;
    int m_labelStyle = kDefaultLabelStyle;
};
