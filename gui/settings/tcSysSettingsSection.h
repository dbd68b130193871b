#pragma once

#include "gui/widgets/tcPageContext.h"

#include <QGroupBox>

class QAbstractButton;

// One section of the system information page: a group box that shows one part of what the route
// master keeps for the whole system (or, for the version checks, a preference) and edits it.
//
// Every section that edits has an Apply and a Cancel button, which the section hands over once
// after its form is built. A fill from state disables both; any edit enables both; Apply sends the
// section's values and Cancel fills the section again. The page fills its sections through Fill in
// its own order. GUI thread only.
class tcSysSettingsSection : public QGroupBox
{
    Q_OBJECT

public:
    explicit tcSysSettingsSection(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysSettingsSection() override;

    // Shows the last values the hub keeps (or the preference), dropping unapplied edits.
    virtual void Fill() = 0;
    // Whether the section may edit only while the route master is known; the page disables it
    // otherwise.
    virtual bool NeedsRouteMaster() const { return true; }

signals:
    // A line for the log window: source code, unit id and text. Never a passcode or a community.
    void sig_write_to_log(int source, int unit, const QString& text);

protected:
    // The section's Apply and Cancel buttons, both children of the section.
    void SetApplyCancel(QAbstractButton* apply, QAbstractButton* cancel);
    // The operator changed something: Apply and Cancel become available.
    void MarkEdited();
    // The section shows state again: nothing to apply or cancel.
    void MarkFilled();

    const tcPageContext m_context;

private:
    void EnableApplyCancel(bool enabled);

    QAbstractButton* m_apply = nullptr;
    QAbstractButton* m_cancel = nullptr;
};
