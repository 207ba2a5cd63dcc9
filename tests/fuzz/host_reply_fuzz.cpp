// The public-IP lookup's reply body: read as the ad gate reads it. Any bytes give a
// reply or a reason, never a fault; a reply's strings are UTF-8 text.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/host/address_response.h"
#include "platform/host/host.h"

using namespace duskfall;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    const auto reply = parseAddressResponse({reinterpret_cast<const char*>(data), size}, &why);
    if (!reply) {
        if (why.empty()) std::abort();
        return 0;
    }
    for (const std::string* s : {&reply->data.country, &reply->data.province, &reply->data.city, &reply->data.ip})
        if (!isUtf8(*s)) std::abort();
    return 0;
}
