// Feeds arbitrary bytes to the reader of the reverse geocoder's answers (the map
// picker's place names). std::runtime_error is the expected outcome for an answer that
// is not one; anything else that escapes, a crash, a hang or a leak is a finding.
#include "services/location/reverse_geocoder.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace {

volatile std::size_t geocoderSink = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        const PlaceNames names = ReverseGeocoder::parse(bytes);
        geocoderSink = geocoderSink + std::size_t(names.city.value_or(QString()).size())
            + std::size_t(names.area.value_or(QString()).size());
    } catch (const std::runtime_error &) {
        geocoderSink = geocoderSink + 1;
    }
    return 0;
}
