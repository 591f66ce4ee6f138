/*
 * Derives a stage's name, description and id from the text of a song path alone; the file is never
 * opened. The last segment is cut at its first dot and trimmed. UpdateInfo splits that text at its
 * dashes for display, while the id keeps all of it with the separators turned into underscores.
 */
#include "data/FileUtils.h"

#include <string_view>

namespace
{

std::string Trim(std::string_view text)
{
    const std::string_view spaces = " \t\r\n";
    const std::size_t first = text.find_first_not_of(spaces);
    if (first == std::string_view::npos)
    {
        return "";
    }
    const std::size_t last = text.find_last_not_of(spaces);
    return std::string(text.substr(first, last - first + 1));
}

std::string LastSegment(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Builds a new text rather than replacing in place, which keeps every
// replacement out of the text it was made from.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string result;
    std::size_t start = 0;
    std::size_t at = 0;
    while ((at = text.find(from, start)) != std::string_view::npos)
    {
        result.append(text.substr(start, at - start));
        result.append(to);
        // The search resumes behind the match, so from must not be empty: an empty one would match
        // at start forever.
        start = at + from.size();
    }
    result.append(text.substr(start));
    return result;
}

} // namespace

std::string FileUtils::GetNameByPath(const std::string& pathOrUrl)
{
    if (pathOrUrl.empty())
    {
        return "";
    }
    const std::string segment = LastSegment(pathOrUrl);
    // The first dot ends the name, so "Song v1.2.mp3" gives "Song v1".
    const std::size_t dot = segment.find('.');
    if (dot == std::string::npos)
    {
        return "";
    }
    return Trim(std::string_view(segment).substr(0, dot));
}

std::string FileUtils::GetIdByPath(const std::string& pathOrUrl)
{
    const std::string name = GetNameByPath(pathOrUrl);
    // " - " goes first, so "Title - Artist" gives "Title_Artist"; with "-" first it would give
    // "Title___Artist".
    return Trim(ReplaceAll(ReplaceAll(ReplaceAll(name, " - ", "_"), "-", "_"), " ", "_"));
}

StageData& FileUtils::UpdateInfo(StageData& stage, const std::string& pathOrUrlMp3,
                                 const std::string& pathOrUrlMid)
{
    if (pathOrUrlMp3.empty())
    {
        return stage;
    }
    const std::string segment = LastSegment(pathOrUrlMp3);
    const std::size_t dot = segment.find('.');
    if (dot != std::string::npos)
    {
        const std::string namePart = Trim(std::string_view(segment).substr(0, dot));
        stage.name = namePart;
        // The dash may stand only behind the first dot, as in "Song.a-b.mp3", so the name part is
        // searched again below.
        if (segment.find('-') != std::string::npos)
        {
            const std::size_t firstDash = namePart.find('-');
            const std::size_t lastDash = namePart.rfind('-');
            if (firstDash != std::string::npos)
            {
                stage.name = Trim(std::string_view(namePart).substr(0, firstDash));
                // With several dashes the middle is dropped: "A - B - C" gives the name "A" and
                // the description "C".
                stage.description = Trim(std::string_view(namePart).substr(lastDash + 1));
            }
        }
    }
    // A segment without a dot gives an empty id, while the stage keeps its earlier name.
    stage.id = GetIdByPath(pathOrUrlMp3);
    TrackData track;
    track.urlMp3 = pathOrUrlMp3;
    if (!pathOrUrlMid.empty())
    {
        track.urlMid = pathOrUrlMid;
    }
    // Replaces the tracks the stage had instead of adding to them.
    stage.trackDatas = std::vector<TrackData>{track};
    return stage;
}
