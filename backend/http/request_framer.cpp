/*
 * Works out how many bytes at the front of a connection's buffer make up one HTTP request. Update
 * looks for the blank line, has ReadHeader choose how the body is delimited, then measures the
 * body by its length or by walking its chunks. The offsets kept between calls count from the start
 * of the buffer, so the caller must pass the same bytes with more behind them, and call Reset once
 * a request has been taken off.
 */
#include "backend/http/request_framer.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace Oozeway::Backend {

using State = RequestFrame::State;

namespace {

/// A chunk-size line longer than this is not a chunk size.
constexpr std::size_t MAX_CHUNK_LINE = 1024;
/// Hexadecimal digits of a chunk size; more would be over any body limit.
constexpr std::size_t MAX_CHUNK_DIGITS = 8;

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, which header bytes above 0x7F
               // would be where char is signed; hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

/// Whether the last coding of a Transfer-Encoding list is "chunked".
bool EndsChunked(std::string_view codings) {
    // Only the last coding decides: "gzip, chunked" leaves " chunked", which matches once trimmed,
    // while "chunked, gzip" does not.
    auto comma = codings.rfind(',');
    return SameText(Trim(comma == std::string_view::npos ? codings : codings.substr(comma + 1)), "chunked");
}

} // namespace

// The two limits stay. Setting headerEnd to 0 is what makes the next Update search for a header
// again.
void RequestFramer::Reset() {
    searchedTo = 0;
    headerEnd = 0;
    body = Body::Unknown;
    contentLength = 0;
    chunkAt = 0;
    chunkBytes = 0;
    header = {};
}

// Starts from the stored header so that the names of empty headers reach the caller with the final
// frame. The continue flag is cleared because no more body is awaited.
RequestFrame RequestFramer::Ended(RequestFrame::State state, std::size_t end) const {
    RequestFrame frame = header;
    frame.state = state;
    frame.end = end;
    frame.expectsContinue = false;
    return frame;
}

RequestFrame RequestFramer::Update(std::string_view buffered) {
    if (headerEnd == 0) {
        // The blank line may straddle the bytes searched before and the new ones.
        auto blank = buffered.find("\r\n\r\n", searchedTo >= 3 ? searchedTo - 3 : 0);
        if (blank == std::string_view::npos) {
            searchedTo = buffered.size();
            // A buffer of exactly maxHeaderBytes without a blank line still waits; one byte more
            // ends it.
            return buffered.size() > maxHeaderBytes ? Ended(State::Unframed, buffered.size())
                                                    : RequestFrame{};
        }
        // For "GET / HTTP/1.1", "Host: a" and a blank line, blank is 23 and headerEnd 27.
        headerEnd = blank + 4;
        if (headerEnd > maxHeaderBytes) {
            return Ended(State::Unframed, headerEnd);
        }
        // headerEnd must be set by now, as ReadHeader copies it into chunkAt. The text passed
        // keeps the line end of the last header line, which its loop relies on.
        header = ReadHeader(buffered.substr(0, blank + 2));
        if (header.state == State::Unframed) {
            return Ended(State::Unframed, headerEnd);
        }
    }
    switch (body) {
    case Body::Unknown:
        // Neither a length nor chunks, as in a plain GET: the request ends with its header, and
        // bytes after it are left for the next one.
        return Ended(State::Complete, headerEnd);
    case Body::Length:
        if (contentLength > maxBodyBytes) {
            // The library refuses it from the header alone.
            return Ended(State::Unframed, headerEnd);
        }
        // The limit check comes first so that a huge length cannot wrap this sum. With headerEnd
        // 100 and a length of 20, 119 bytes still wait and 120 are complete.
        if (buffered.size() >= headerEnd + contentLength) {
            return Ended(State::Complete, headerEnd + contentLength);
        }
        // The stored header is still in the Partial state and carries expectsContinue, so the
        // caller sees that flag on each call until the body is whole.
        return header;
    case Body::Chunked:
        return ReadChunks(buffered);
    }
    return Ended(State::Unframed, buffered.size());
}

RequestFrame RequestFramer::ReadHeader(std::string_view text) {
    RequestFrame frame;
    bool lengthGiven = false;
    bool chunked = false;
    // The first line is the request line; each later one is "Name: value".
    for (auto lineEnd = text.find("\r\n"); lineEnd != std::string_view::npos && lineEnd + 2 < text.size();) {
        auto start = lineEnd + 2;
        lineEnd = text.find("\r\n", start);
        auto line = text.substr(start, lineEnd - start);
        auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        auto name = line.substr(0, colon);
        auto value = Trim(line.substr(colon + 1));
        if (value.empty()) {
            frame.emptyHeaders.emplace_back(name);
        } else if (SameText(name, "Content-Length")) {
            auto parsed = std::from_chars(value.data(), value.data() + value.size(), contentLength);
            // from_chars takes no sign and reports overflow through ec; the ptr check also turns
            // down trailing text such as "12abc".
            if (parsed.ec != std::errc() || parsed.ptr != value.data() + value.size()) {
                frame.state = State::Unframed;
                return frame;
            }
            lengthGiven = true;
        } else if (SameText(name, "Transfer-Encoding")) {
            if (!EndsChunked(value)) {
                frame.state = State::Unframed;
                return frame;
            }
            chunked = true;
        } else if (SameText(name, "Expect")) {
            frame.expectsContinue = SameText(value, "100-continue");
        }
    }
    // Chunks win over a length, as the library reads them.
    body = chunked ? Body::Chunked : lengthGiven ? Body::Length : Body::Unknown;
    chunkAt = headerEnd;
    return frame;
}

RequestFrame RequestFramer::ReadChunks(std::string_view buffered) {
    for (;;) {
        auto lineEnd = buffered.find("\r\n", chunkAt);
        if (lineEnd == std::string_view::npos) {
            return buffered.size() - chunkAt > MAX_CHUNK_LINE ? Ended(State::Unframed, buffered.size())
                                                              : header;
        }
        auto line = buffered.substr(chunkAt, lineEnd - chunkAt);
        // Anything after the size is ignored: "1a;name=x" has two digits and gives 26. For a bare
        // "1a" the search finds nothing, and min turns npos into the line's length.
        auto digits = std::min(line.find_first_of("; \t"), line.size());
        std::size_t size = 0;
        auto parsed = std::from_chars(line.data(), line.data() + digits, size, 16);
        if (digits == 0 || digits > MAX_CHUNK_DIGITS || parsed.ec != std::errc() ||
            parsed.ptr != line.data() + digits) {
            return Ended(State::Unframed, buffered.size());
        }
        auto dataStart = lineEnd + 2;
        if (size == 0) {
            // Trailer lines, if any, end with a blank line.
            if (buffered.substr(dataStart).starts_with("\r\n")) {
                return Ended(State::Complete, dataStart + 2);
            }
            // chunkAt stays on the zero-size line while the trailer is incomplete, so the next
            // call reads that line again and comes back here.
            auto blank = buffered.find("\r\n\r\n", dataStart);
            if (blank == std::string_view::npos) {
                return buffered.size() - dataStart > maxHeaderBytes ? Ended(State::Unframed, buffered.size())
                                                                    : header;
            }
            return Ended(State::Complete, blank + 4);
        }
        chunkBytes += size;
        if (chunkBytes > maxBodyBytes) {
            return Ended(State::Unframed, buffered.size());
        }
        if (buffered.size() < dataStart + size + 2) {
            return header;
        }
        // A size line "5" at offset 100 puts the data at 103 and the next size line at 110. The
        // check above ensures chunkAt never passes the end of the buffer, so the subtraction at
        // the top of the loop cannot wrap.
        chunkAt = dataStart + size + 2;
    }
}

} // namespace Oozeway::Backend
