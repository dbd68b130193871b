/*
 * Keeps the Apply and Cancel buttons of a derived section in step: an edit enables both, a fill
 * disables both.
 */
#include "gui/settings/tcSysSettingsSection.h"

#include <QAbstractButton>

tcSysSettingsSection::tcSysSettingsSection(const tcPageContext& context, QWidget* parent)
    : QGroupBox(parent), m_context(context)
{}

tcSysSettingsSection::~tcSysSettingsSection() = default;

void tcSysSettingsSection::SetApplyCancel(QAbstractButton* apply, QAbstractButton* cancel)
{
    Q_ASSERT(apply != nullptr && cancel != nullptr);
    m_apply = apply;
    m_cancel = cancel;
    EnableApplyCancel(false);
}

void tcSysSettingsSection::MarkEdited()
{
    EnableApplyCancel(true);
}

void tcSysSettingsSection::MarkFilled()
{
    EnableApplyCancel(false);
}

void tcSysSettingsSection::EnableApplyCancel(bool enabled)
{
    // Both pointers are set together, so testing one covers a call made before SetApplyCancel.
    if (m_apply == nullptr)
        return;
    m_apply->setEnabled(enabled);
    m_cancel->setEnabled(enabled);
}
