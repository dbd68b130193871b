#include "gui/settings/tcSigInfoActions.h"

tcSigInfoActions::tcSigInfoActions(const tcPageContext& context, QWidget* dialogParent)
    : m_context(context), m_dialogParent(dialogParent)
{}
