#pragma once

#include "common/core/DeviceMessages.h"
#include "gui/settings/tcSysSettingsSection.h"

#include <memory>

namespace Ui {
class tcSysAes67VisibleSectionClass;
}

// The "AES67 Visibility Settings" section of the system information page: whether the route
// master makes the sources and destinations of newly added AES67 devices visible, sent as a
// Default AES67 Visible Settings record. Visibility matters before any route master answers, so
// the section stays editable whatever the page's permission. GUI thread only.
class tcSysAes67VisibleSection : public tcSysSettingsSection
{
    Q_OBJECT

public:
    explicit tcSysAes67VisibleSection(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysAes67VisibleSection() override;

    // Both boxes from the defaults the hub keeps.
    void Fill() override;
    bool NeedsRouteMaster() const override { return false; }

signals:
    // The record lives on the emitter's stack for the emission only.
    void sig_send_def_aes67_visible(const tcIddK7Gui::tcDefAES67Visible* record);

public slots:
    // The route master reported its defaults.
    void slot_square_update_def_aes67_visible();
    void slot_aes67_visible_valueChanged(int state);
    void slot_pushButton_apply_aes67_visible();
    void slot_pushButton_cancel_aes67_visible();

private:
    std::unique_ptr<Ui::tcSysAes67VisibleSectionClass> m_ui;
};
