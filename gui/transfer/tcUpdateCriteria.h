#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// One release variant's "criteria.xml": which unit models, silicon revisions, display and FPGA it
// is for, and the release file that lies beside it. The version manager keeps one and reads every
// variant's file into it in turn; the tests, ToString and the getters answer for the file read
// last. The file comes from an outside archive: it is read as a stream and never makes the reader
// open another file (a document that declares entities is refused). It holds a few short elements,
// so a file or a recognised element's text above the limits below is refused before its text is
// kept: no more than kMaxFileBytes + 1 bytes are ever read, whatever the path names. GUI thread.
class tcUpdateCriteria : public QObject
{
    Q_OBJECT

public:
    // ReadCriteria's results; no other value is returned.
    static constexpr int kValid = 0;
    static constexpr int kUnreadable = 1; // cannot be opened, not well-formed, or refused
    static constexpr int kNoReleaseFile = 3;
    // Larger files and texts are refused as unreadable, with a reason.
    static constexpr int kMaxFileBytes = 64 * 1024;
    static constexpr int kMaxElementChars = 256; // UTF-16 units of a recognised element's text

    tcUpdateCriteria();

    void Clear();
    // Fills the fields from the file at `path` over the defaults (version "1.7.15", revisions
    // "Rev2", display "LED", FPGA "FPGA_G1"; three default models when the file names none) and
    // looks for the release file beside it: the first regular file, in name order ignoring case,
    // whose suffix is "tgz", "rbn" or "zip".
    [[nodiscard]] int ReadCriteria(const QString& path);

    // Exact, case-sensitive.
    bool SupportsType(const QString& modelName) const;
    // Always for a version text holding "EMULATED"; else when it holds any revision entry,
    // case ignored.
    bool MatchesRevision(const QString& swVersionText) const;
    bool MatchesDisplay(bool oled) const;
    bool MatchesFpga(bool g3) const;

    // `Ver="..." Rev="..." FPGA="..." Disp="..." Types="..."`, lists joined by ", ".
    QString ToString() const;
    QString GetVersion() const { return m_version; }
    // Absolute; empty when none was found.
    QString GetReleaseFile() const { return m_releaseFile; }
    // Why the last read refused the file as too large, naming the file and the limit, without a
    // line end; empty after any other result.
    QString GetReason() const { return m_reason; }

    const QStringList& SupportedTypes() const { return m_supportedTypes; }
    const QStringList& SiliconRevisions() const { return m_silRevs; }
    QString GetDisplay() const { return m_display; }
    QString GetFpga() const { return m_fpga; }

private:
    // False when the document is not well-formed, a recognised element holds a child element or
    // a text over the limit (m_reason says which), or the document declares entities.
    bool ReadFields(const QByteArray& document, const QString& path);
    QString FindReleaseFile(const QString& folder) const;

    QStringList m_supportedTypes;
    QString m_version;
    QStringList m_silRevs;
    QString m_display;
    QString m_fpga;
    QString m_releaseFile;
    QString m_reason;
};
