#pragma once
// The analytics catalogue's shared vocabulary: the parameter values of an
// event, and the enumerations whose member names are sent as event names.
#include <cstdint>
#include <map>
#include <string>
#include <variant>

// One parameter value of an event, as the game builds it.
using AnalyticsValue = std::variant<std::string, bool, std::int64_t, double>;
using AnalyticsData = std::map<std::string, AnalyticsValue>;

// The ad funnel events, sent under their member names.
enum class AdZorEvent : std::int32_t
{
    fullads_request = 0,
    fullads_request_failed = 1,
    fullads_request_success = 2,
    fullads_show_ready = 3,
    fullads_show_notready = 4,
    fullads_show_notinternet = 5,
    fullads_show = 6,
    fullads_show_failed = 7,
    fullads_finish = 8,
    fullads_click = 9,
    videoads_request = 10,
    videoads_request_failed = 11,
    videoads_request_success = 12,
    videoads_show_ready = 13,
    videoads_show_notready = 14,
    videoads_show_notinternet = 15,
    videoads_show = 16,
    videoads_show_failed = 17,
    videoads_finish = 18,
    videoads_click = 19,
};

enum class InAppPurchaseEvent : std::int32_t
{
    Failed = -1,
    Show = 0,
    Succeeded = 1,
    Clicked = 2,
};

std::string AdZorEventName(AdZorEvent event);
std::string InAppPurchaseEventName(InAppPurchaseEvent event);

// "_" before every capital that does not start a word (one preceded by a
// letter, a digit or "_"), then every "__" made one: WaitGameOver becomes
// Wait_Game_Over. Case is kept.
std::string SplitInnerCapitals(const std::string& text);
// Lower case (ASCII).
std::string ToLowerAscii(std::string text);
