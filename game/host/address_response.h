#pragma once
// The reply of the public-IP lookup service:
//   {"code": int, "data": {"country": s, "province": s, "city": s, "ip": s, "server_time": int}}
// with the city in Chinese with its suffix ("深圳市"). Members without a field are
// ignored, missing ones (and ones of the wrong type) keep their defaults.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace duskfall {

struct AddressData {
    std::string country;
    std::string province;
    std::string city;
    std::string ip;
    std::int32_t server_time = 0;
};

struct AddressResponseBody {
    std::int32_t code = 0;
    AddressData data;
};

/// The reply read from its body; nullopt with the reason in `error` when the body is
/// not a JSON object or has no `data` object.
std::optional<AddressResponseBody> parseAddressResponse(std::string_view body, std::string* error = nullptr);

}  // namespace duskfall
