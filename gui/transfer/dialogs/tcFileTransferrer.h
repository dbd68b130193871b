#pragma once

#include "common/core/FileTransferMessages.h"

#include <QDialog>

#include <memory>

class tcFileX;

namespace Ui {
class tcFileTransferrerClass;
}

// The small modal dialog shown while one in-band transfer runs: a bar, a message line and
// Cancel. exec starts the transfer; the dialog accepts when the transfer reports done and rejects
// on an error, a time-out or Cancel, optionally after a message box (through the asker) that says
// what happened. Cancel, Escape and closing the window all end a running transfer and tell the
// unit, rather than leaving it mid-file. The owner hands it the unit's acks and data blocks while
// it runs. Owns the transfer; GUI thread.
class tcFileTransferrer : public QDialog
{
    Q_OBJECT

public:
    tcFileTransferrer(QWidget* parent, tcFileX* transfer, bool showMessageBox,
                      const QString& unitName, bool install);
    ~tcFileTransferrer() override;

    // The file a finished backup names; the transfer's own local file unless set, for an owner
    // that fetches into a temporary file first.
    void SetShownFile(const QString& path) { m_shownFile = path; }

    // -1 when the record belongs to another transfer or the dialog has none.
    [[nodiscard]] int OnFileXAck(const tcIddK7Gui::tcFileXAck* ack);
    [[nodiscard]] int OnFileXData(const tcIddK7Gui::tcFileXData* data);

public slots:
    // Starts the transfer, then runs the modal loop: accepted after status 2, else rejected.
    int exec() override;
    void reject() override;
    void slot_filex_progress(int value, int maximum);
    void slot_filex_status(int code, QString text);
    void slot_filex_timeout();

private:
    struct tcCaptions
    {
        QString running;
        QString title;
        QString successTitle;
        QString successText;
        QString errorTitle;
        QString timeoutText;
    };
    static tcCaptions CaptionsOf(int mode);

    std::unique_ptr<Ui::tcFileTransferrerClass> m_ui;
    std::unique_ptr<tcFileX> m_transfer;
    const bool m_showMessageBox;
    const bool m_install;
    const QString m_unitName;
    const tcCaptions m_captions;
    QString m_shownFile;
};
