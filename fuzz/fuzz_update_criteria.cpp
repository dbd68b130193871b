// A release variant's criteria file as an outside archive brings it: any bytes are read without a
// crash, the result is one of the reader's codes, a valid file keeps the defaults it promises and
// no text over the element limit, and no entity ever pulls in another file (a secret one lies
// beside the criteria, named by the seeds).
#include "fuzz/QuietLog.h"
#include "gui/transfer/tcUpdateCriteria.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

const char kFuzzSecret[] = "FUZZ-SECRET-MARKER";

// Made on the first input and removed when the fuzzer exits.
const QString& Folder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fuzz-criteria-XXXXXX"));
    static const QString path = [] {
        QFile secret(dir.filePath(QStringLiteral("secret.txt")));
        QFile release(dir.filePath(QStringLiteral("rel.tgz")));
        if (!dir.isValid() || !secret.open(QIODevice::WriteOnly) || secret.write(kFuzzSecret) < 0 ||
            !release.open(QIODevice::WriteOnly))
            std::abort();
        return dir.path();
    }();
    return path;
}

bool AnyLongerThan(const QStringList& texts, int limit)
{
    for (const QString& text : texts)
        if (text.size() > limit)
            return true;
    return false;
}

bool HoldsSecret(const QStringList& texts)
{
    for (const QString& text : texts)
        if (text.contains(QLatin1String(kFuzzSecret)))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietLog();
    const QString path = Folder() + QStringLiteral("/criteria.xml");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }

    static tcUpdateCriteria criteria;
    const int result = criteria.ReadCriteria(path);
    if (result == tcUpdateCriteria::kUnreadable) {
        if (!criteria.GetReleaseFile().isEmpty())
            std::abort();
        return 0;
    }
    if (result != tcUpdateCriteria::kValid || !criteria.GetReason().isEmpty())
        std::abort();
    if (criteria.GetReleaseFile() != Folder() + QStringLiteral("/rel.tgz") ||
        criteria.SupportedTypes().isEmpty() || criteria.SiliconRevisions().value(0) != "Rev2")
        std::abort();
    const QStringList texts =
        criteria.SupportedTypes() + criteria.SiliconRevisions() +
        QStringList{criteria.GetVersion(), criteria.GetDisplay(), criteria.GetFpga()};
    if (AnyLongerThan(texts, tcUpdateCriteria::kMaxElementChars) || HoldsSecret(texts) ||
        HoldsSecret({criteria.ToString()}))
        std::abort();
    // Every unit version text holding a revision entry passes; the EMULATED exception holds.
    if (!criteria.MatchesRevision(QStringLiteral("x EMULATED")) ||
        !criteria.MatchesRevision(QStringLiteral("v rev2")))
        std::abort();
    return 0;
}
