// tar's verbose listing of an outside release archive: any bytes are judged without a crash, in
// whatever pieces they arrive; the verdict does not depend on where the pieces split, and once
// the archive is refused it stays refused with the same reason.
#include "fuzz/QuietLog.h"
#include "gui/transfer/tcReleaseListing.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

namespace {

const QString kFuzzWorkFolder = QStringLiteral("/var/lib/Quillfaire/Helmsview/updates/trells");
constexpr qint64 kFuzzMaxMemberBytes = 1000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietLog();
    if (size == 0)
        return 0;
    // The first byte says where the rest splits into two pieces.
    const QByteArray listing(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    const int split = listing.isEmpty() ? 0 : data[0] % (listing.size() + 1);

    tcReleaseListing whole(kFuzzWorkFolder, kFuzzMaxMemberBytes);
    const bool wholeAccepted = whole.Take(listing, true);
    tcReleaseListing pieces(kFuzzWorkFolder, kFuzzMaxMemberBytes);
    const bool firstAccepted = pieces.Take(listing.left(split), false);
    const QString firstRefusal = pieces.Refusal();
    const bool piecesAccepted = pieces.Take(listing.mid(split), true);

    if (wholeAccepted != whole.Refusal().isEmpty() || piecesAccepted != pieces.Refusal().isEmpty())
        std::abort();
    if (!firstAccepted && (piecesAccepted || pieces.Refusal() != firstRefusal))
        std::abort();
    if (wholeAccepted != piecesAccepted || whole.Refusal() != pieces.Refusal())
        std::abort();
    return 0;
}
