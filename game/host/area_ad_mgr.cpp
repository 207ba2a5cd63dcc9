/*
 * Works out whether the device is in a listed city and whether the present moment is working time.
 * CreateInstance starts the address lookup, a routine that waits for its request and passes the
 * body to readAddress, and then loads the calendar within the same call. The parsed days are kept
 * in the engine's process state, not in the component, and IsWorkDay looks them up there. Until
 * RequestSpecialDay has filled that list, no date counts as listed and the plain hour and weekend
 * rule decides.
 */
#include "game/host/area_ad_mgr.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <regex>
#include <vector>

#include "game/common/singleton.h"
#include "game/host/address_response.h"
#include "platform/core/engine.h"
#include "platform/net/net.h"
#include "platform/scene/content.h"
#include "platform/scene/scene_manager.h"

namespace duskfall {

namespace {

constexpr std::string_view kLookupPath = "/getIp";
constexpr std::array<std::string_view, 3> kRestrictedCities = {"深圳市", "成都市", "南京市"};
constexpr int kBuiltInYear = 2024;

struct AreaAdMgrStatics {
    SpecialDayList specialDayList;
    std::string holidayMsg{kHolidayMsg2024};
};

struct CalendarFile {
    int year;
    std::filesystem::path path;
};

// content/calendars/YYYY.json, in year order.
std::vector<CalendarFile> calendarFiles(Engine& engine, Log& log) {
    std::vector<CalendarFile> files;
    const auto content = engine.scenes().content();
    if (!content) return files;
    const std::filesystem::path dir = content->dir() / "calendars";
    std::error_code ec;
    // A missing folder is no error: the empty result leaves the built-in calendar in force.
    if (!std::filesystem::is_directory(dir, ec)) return files;
    // Exactly four digits keep the later std::stoi from throwing, and the whole name must match,
    // so "2024.json.bak" is left out with a warning.
    static const std::regex yearFile(R"((\d{4})\.json)");
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        std::smatch m;
        if (!std::regex_match(name, m, yearFile)) {
            log.warning("calendar " + entry.path().string() + " left out: calendar files are named YYYY.json");
            continue;
        }
        // A directory that happens to be named like a calendar is skipped without a log line.
        if (entry.is_regular_file(ec)) files.push_back({std::stoi(m[1].str()), entry.path()});
    }
    // Directory iteration has no specified order; sorting makes the order of the appended days
    // repeatable.
    std::sort(files.begin(), files.end(), [](const CalendarFile& a, const CalendarFile& b) { return a.year < b.year; });
    return files;
}

void appendDays(std::vector<SpecialDay>& to, std::vector<SpecialDay> days) {
    to.insert(to.end(), std::make_move_iterator(days.begin()), std::make_move_iterator(days.end()));
}

}  // namespace

AreaAdMgr& AreaAdMgr::Ins(Engine& engine) { return findOrCreateSingleton<AreaAdMgr>(engine); }

SpecialDayList& AreaAdMgr::specialDayList(Engine& engine) {
    return engine.processState<AreaAdMgrStatics>().specialDayList;
}
const std::string& AreaAdMgr::holidayMsg(Engine& engine) { return engine.processState<AreaAdMgrStatics>().holidayMsg; }

void AreaAdMgr::CreateInstance() {
    RequestAdress();
    RequestSpecialDay();
}

void AreaAdMgr::RequestAdress() {
    // The flag records the start, not the outcome, so a failed lookup is not tried again.
    if (!禁区判断) startRoutine("GetAddress", GetAddress());
    禁区判断 = true;
}

Routine AreaAdMgr::GetAddress() {
    Net& net = Net::of(engine());
    std::string why;
    const std::string host = net.lookupHost();
    if (host.empty()) {
        log().warning(
            "Failed to get city address: no lookup host is set (--lookup-host, $DUSKFALL_LOOKUP_HOST or the "
            "store's duskfall.lookupHost)");
        co_return;
    }
    const std::optional<std::string> url = httpsUrl(host, kLookupPath, &why);
    if (!url) {
        log().warning("Failed to get city address: the lookup host setting is not usable: " + why);
        co_return;
    }
    // Held by this routine only: stopping the routine drops it, which cancels it.
    const std::shared_ptr<HttpRequest> request = net.get(*url);
    // The routine is suspended here; the reply's status and body are read only once the request
    // has finished.
    co_await request->finished();
    if (!request->reply().ok()) {
        log().warning("Failed to get city address: " + request->reply().error);
        co_return;
    }
    readAddress(request->reply().body);
}

void AreaAdMgr::readAddress(const std::string& body) {
    std::string why;
    const std::optional<AddressResponseBody> reply = parseAddressResponse(body, &why);
    if (!reply) {
        log().warning("Failed to read city address: " + why);
        return;
    }
    log().info(reply->data.city);
    // Whole strings are compared, so "深圳" without its suffix does not match. A reply without a
    // city leaves the field empty, which matches no entry and sets the flag to false.
    是禁区 = std::find(kRestrictedCities.begin(), kRestrictedCities.end(), reply->data.city) != kRestrictedCities.end();
}

void AreaAdMgr::RequestSpecialDay() {
    if (gotSpecialDayInfo) return;
    std::vector<SpecialDay>& days = specialDayList(engine()).specialDays;
    // The list belongs to the engine while the guard flag belongs to the component, so clearing
    // first keeps a fresh component from appending the same days twice.
    days.clear();
    const std::vector<CalendarFile> files = calendarFiles(engine(), log());
    // The presence of a file for the built-in year decides, not its content: the built-in text
    // stays out even when that file then fails to parse.
    const bool replaced =
        std::any_of(files.begin(), files.end(), [](const CalendarFile& f) { return f.year == kBuiltInYear; });
    if (!replaced) {
        auto builtIn = parseSpecialDays(holidayMsg(engine()));
        if (builtIn) appendDays(days, std::move(*builtIn));
    }
    for (const CalendarFile& f : files) {
        std::string why;
        std::optional<std::vector<SpecialDay>> parsed;
        // Reading reports failure by throwing, parsing by an empty result with `why` filled in.
        // Both end in the same log line, and the loop goes on with the next file.
        try {
            parsed = parseSpecialDays(readTextFile(f.path), &why);
        } catch (const ContentError& e) {
            why = e.what();
        }
        if (parsed) appendDays(days, std::move(*parsed));
        else log().error("calendar " + f.path.string() + " left out: " + why);
    }
    gotSpecialDayInfo = true;
}

bool AreaAdMgr::IsWorkDay() const {
    const Clock& clock = engine().clock();
    const std::int64_t now = bjNow(clock);
    if (now == 0) return true;
    const std::optional<DateTime> t = GetDateTime(now, clock);
    if (!t) return true;
    const SpecialDay* listed = specialDayList(engine()).FindInfo(*t);
    // The weekend test is left out on purpose for listed days: a listed Sunday that is no holiday
    // gives true at 10:00 and false at 20:00, while an unlisted Sunday at 10:00 falls to the line
    // below and gives false.
    if (listed) return !IsFreeTime(*t) && !listed->holiday;
    return !InFreeTime(clock);
}

void AreaAdMgr::describe(ClassBuilder<AreaAdMgr>& c) {
    c.field("是禁区", &AreaAdMgr::是禁区);
    c.field("禁区判断", &AreaAdMgr::禁区判断);
    c.field("gotSpecialDayInfo", &AreaAdMgr::gotSpecialDayInfo);
    c.method("CreateInstance", &AreaAdMgr::CreateInstance);
    c.method("RequestAdress", &AreaAdMgr::RequestAdress);
    c.method("RequestSpecialDay", &AreaAdMgr::RequestSpecialDay);
}

}  // namespace duskfall
