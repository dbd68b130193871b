#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

// The verdict on a release archive from tar's verbose listing (C locale, numeric owners, names
// escaped, "-P" so that names stand as stored), taken before anything of it is unpacked. The
// archive is refused when a member has an absolute path or a ".." component, is anything but a
// plain file or folder (links, devices, fifos), is listed larger than the member limit, or would
// lie at a path longer than a path may be once joined to the work folder; and when it holds more
// members or more variant folders than a release does. The listed size of a sparse member can lie
// (the unpacked file may be larger): the unpacker bounds what tar writes on its own.
//
// Fed with the listing as it arrives; the first refusal stands and the rest is ignored.
class tcReleaseListing
{
public:
    // A release holds a folder, a criteria file and a release file per variant, and a variant per
    // unit model, display and FPGA that it serves: a few dozen at most. Past these, the search
    // and the cleanup of the unpacked release would hold up the window.
    static constexpr int kMaxVariants = 128;
    static constexpr int kMaxMembers = 512;
    // PATH_MAX (4096) with the terminating NUL: a longer path cannot be named to the system, so
    // what tar unpacked there could neither be looked at nor removed by its path.
    static constexpr int kMaxPathBytes = 4095;
    // A listing line longer than this is no member tar would unpack; the cap keeps a hostile
    // archive from growing the buffer without end.
    static constexpr int kMaxLineBytes = 64 * 1024;

    // `workFolder` is absolute: the folder tar unpacks into.
    tcReleaseListing(const QString& workFolder, qint64 maxMemberBytes);

    // Takes the next bytes of the listing, `atEnd` with its last ones; false once the archive is
    // refused.
    bool Take(const QByteArray& bytes, bool atEnd);
    // Why the archive is refused, naming the member or the limit; empty while it is not.
    QString Refusal() const { return m_refusal; }

private:
    // Why the member of this listing line must not be unpacked; empty when it may.
    QString Judge(const QString& line);

    const QString m_workFolder;
    const qint64 m_maxMemberBytes;
    // The last incomplete line.
    QByteArray m_tail;
    QString m_refusal;
    int m_members = 0;
    QSet<QString> m_variants;
};
