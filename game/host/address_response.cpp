/*
 * Turns a lookup reply into a typed struct in two stages. The outer shape is checked strictly, and
 * a failure there ends the parse with a reason, while single members are read leniently and cannot
 * fail it. The two helpers write to their target only on a match, which is how the struct's own
 * defaults survive.
 */
#include "game/host/address_response.h"

#include <cstdint>

#include "platform/core/json.h"
#include "platform/core/value.h"

namespace duskfall {

namespace {

void readString(const Value& o, const char* name, std::string& out) {
    if (const Value* v = o.find(name); v && v->isString()) out = v->asString();
}

// A number outside the 32-bit range counts as missing: 2147483648 leaves the target as it was
// instead of wrapping to a negative value.
void readInt(const Value& o, const char* name, std::int32_t& out) {
    if (const Value* v = o.find(name); v && v->isInt() && v->asInt() >= INT32_MIN && v->asInt() <= INT32_MAX)
        out = static_cast<std::int32_t>(v->asInt());
}

}  // namespace

std::optional<AddressResponseBody> parseAddressResponse(std::string_view body, std::string* error) {
    auto failed = [&](std::string why) -> std::optional<AddressResponseBody> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    Value reply;
    try {
        reply = parseJson(body);
    } catch (const std::exception& e) {  // JsonError, and whatever else the reader throws
        return failed(std::string("the reply is not JSON: ") + e.what());
    }
    if (!reply.isObject()) return failed(std::string("the reply is a JSON ") + reply.typeName() + ", not an object");
    const Value* data = reply.find("data");
    if (!data || !data->isObject()) return failed("the reply has no data");
    AddressResponseBody r;
    readInt(reply, "code", r.code);
    readString(*data, "country", r.data.country);
    readString(*data, "province", r.data.province);
    readString(*data, "city", r.data.city);
    readString(*data, "ip", r.data.ip);
    readInt(*data, "server_time", r.data.server_time);
    return r;
}

}  // namespace duskfall
