// A signal information CSV file as the operator hands it in: any bytes are read into records, or
// refused whole with no record kept when a field is over its limit. What was read must be written
// so that it reads back the same records.
#include "gui/signals/tcSigInfoCsv.h"

#include <cstdlib>
#include <cstring>

namespace {

bool SameRecords(const tcSigInfoCsv& a, const tcSigInfoCsv& b)
{
    if (a.Records().size() != b.Records().size())
        return false;
    for (size_t i = 0; i < a.Records().size(); ++i) {
        const tcSigInfoCsvRec& x = a.Records()[i];
        const tcSigInfoCsvRec& y = b.Records()[i];
        if (x.type != y.type || x.id != y.id || x.name != y.name || x.location != y.location ||
            x.userInfo != y.userInfo)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tcSigInfoCsv first;
    if (!first.FromBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)))) {
        if (!first.Records().empty())
            std::abort();
        return 0;
    }
    tcSigInfoCsv second;
    if (!second.FromBytes(first.ToBytes()) || !SameRecords(first, second))
        std::abort();
    return 0;
}
