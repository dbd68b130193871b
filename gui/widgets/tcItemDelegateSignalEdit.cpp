/*
 * Connects the editable cells of a signal table to a line edit: the view asks for an editor, has
 * it filled from the cell and later has its text written to the model.
 */
#include "gui/widgets/tcItemDelegateSignalEdit.h"

#include "gui/widgets/tcSigModel.h"

#include <QLineEdit>

QWidget* tcItemDelegateSignalEdit::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                const QModelIndex& index) const
{
    // A null editor tells the view that the cell cannot be edited in place.
    if (index.column() != tcSigModel::kColName && index.column() != tcSigModel::kColLocation)
        return nullptr;
    return new QLineEdit(parent);
}

void tcItemDelegateSignalEdit::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The editor starts with the text the cell displays.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(index.data(Qt::DisplayRole).toString());
}

void tcItemDelegateSignalEdit::setModelData(QWidget* editor, QAbstractItemModel* model,
                                            const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        model->setData(index, line->text(), Qt::EditRole);
}

void tcItemDelegateSignalEdit::updateEditorGeometry(QWidget* editor,
                                                    const QStyleOptionViewItem& option,
                                                    const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}
