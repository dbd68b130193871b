#pragma once

#include <QComboBox>

class QMenu;
struct tcPageContext;
struct tcSystemState;

// Lists the LIO functions by name, built-in ones first in the catalogue's listing order, then the
// user functions 1000 to 1499, each entry carrying its code as user data. The names come from the
// system's catalogue; a user function may be renamed from the context menu, which renames
// it in the catalogue and sends it to the units. Rebuilt whenever a unit's LIO data arrive. Made
// from a form, it is empty until Init hands it its context. GUI thread only.
class tcFunctionCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit tcFunctionCombo(QWidget* parent = nullptr);

    // Fills the list from the context's catalogue. A rename goes to the context's senders and
    // the hub's LIO data refill the list, each when the context has them.
    void Init(const tcPageContext& context);

    // The code of the current entry; -1 when there is none.
    int GetCurrentFunction() const;
    // An unlisted code (0xFFFF of a cleared LIO) leaves no entry current.
    void SetCurrentFunction(int code);

    // Asks for a new name of the current user function and applies it; nothing for a built-in
    // function, a cancelled question or an empty name.
    void RenameCurrentFunction();

signals:
    void sig_lio_function_name_change(int code, const QString& name);
    // Connected to the hub's sender, which sends the function as the catalogue now holds it.
    void sig_lio_function_change(int code);

public slots:
    void slot_customContextMenuRequested_functionName(const QPoint& pos);
    // A refill keeps the current function; with none current, or when the list no longer offers
    // it, no entry is current.
    void slot_square_lio_data();

protected:
    // Runs the menu at the screen point; whether its action was chosen. Tests answer it.
    [[nodiscard]] virtual bool RunMenu(QMenu& menu, const QPoint& globalPos);

private:
    void FillFunctions();

    // Null before Init.
    tcSystemState* m_system = nullptr;
};
