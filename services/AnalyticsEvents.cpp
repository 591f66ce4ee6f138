/*
 * Turns analytics enumerators and identifiers into the text sent as event names. The two enum
 * functions map known values to fixed strings and fall back to the number in decimal.
 * SplitInnerCapitals and ToLowerAscii are steps for a caller to chain, splitting first, because
 * the split finds word starts by their capitals. Nothing here changes state between calls.
 */
#include "services/AnalyticsEvents.h"

#include <array>
#include <cctype>

std::string AdZorEventName(AdZorEvent event)
{
    // Indexed by the enumerator's number, so the order must follow AdZorEvent from 0 to 19. A size
    // larger than the list would leave null pointers at its end, which cannot become a
    // std::string.
    static const std::array<const char*, 20> names = {"fullads_request",
                                                      "fullads_request_failed",
                                                      "fullads_request_success",
                                                      "fullads_show_ready",
                                                      "fullads_show_notready",
                                                      "fullads_show_notinternet",
                                                      "fullads_show",
                                                      "fullads_show_failed",
                                                      "fullads_finish",
                                                      "fullads_click",
                                                      "videoads_request",
                                                      "videoads_request_failed",
                                                      "videoads_request_success",
                                                      "videoads_show_ready",
                                                      "videoads_show_notready",
                                                      "videoads_show_notinternet",
                                                      "videoads_show",
                                                      "videoads_show_failed",
                                                      "videoads_finish",
                                                      "videoads_click"};
    // A negative value wraps to a huge index, fails the bounds test and comes back as its number,
    // -1 as "-1".
    const auto index = static_cast<std::size_t>(event);
    return index < names.size() ? names[index] : std::to_string(static_cast<int>(event));
}

std::string InAppPurchaseEventName(InAppPurchaseEvent event)
{
    switch (event)
    {
    case InAppPurchaseEvent::Failed:
        return "Failed";
    case InAppPurchaseEvent::Show:
        return "Show";
    case InAppPurchaseEvent::Succeeded:
        return "Succeeded";
    case InAppPurchaseEvent::Clicked:
        return "Clicked";
    }
    // Reached only by a value outside the four enumerators: 7 gives "7".
    return std::to_string(static_cast<int>(event));
}

std::string SplitInnerCapitals(const std::string& text)
{
    std::string split;
    split.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // The character functions take no negative values other than EOF, hence the unsigned char.
        const auto c = static_cast<unsigned char>(text[i]);
        if (i > 0 && std::isupper(c))
        {
            const auto previous = static_cast<unsigned char>(text[i - 1]);
            // Capitals in a row are each split: ABTest becomes A_B_Test. A capital after "_" gets
            // a second "_", which the next loop folds.
            if (std::isalnum(previous) || previous == '_')
            {
                split += '_';
            }
        }
        split += text[i];
    }
    std::string single;
    single.reserve(split.size());
    for (const char c : split)
    {
        if (c == '_' && !single.empty() && single.back() == '_')
        {
            continue;
        }
        single += c;
    }
    return single;
}

std::string ToLowerAscii(std::string text)
{
    for (char& c : text)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}
