#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// One running Helmsview per user: the first start listens on a local socket of the user's own,
// a later start asks it to raise its window and ends. A socket file left behind by an instance
// that died answers no connection: it is removed and taken over. GUI thread only.
class tcSingleInstance : public QObject
{
    Q_OBJECT

public:
    // "Helmsview-C460226E-3A6D-4562-B3BC-263F7426208C-<uid>".
    static QString DefaultName();

    explicit tcSingleInstance(const QString& name = DefaultName(), QObject* parent = nullptr);

    // True when this process is the first instance and now listens; false when another instance
    // runs, which has then been asked to raise its window. Also true, without protection, when the
    // socket can be neither reached nor made (another start is then not turned away).
    [[nodiscard]] bool Claim();

signals:
    // Another start asked for the main window.
    void sig_raise_requested();

private:
    // Asks a running instance to raise its window; false when none answers.
    bool AskFirstToRaise();
    void OnConnection();

    QString m_name;
    QLocalServer m_server;
};
