// Fuzz target for the settings file: any text is read without harm, and a write changes exactly
// the key it names: that key then reads as written, every other key reads as before, writing
// the same again changes nothing, and a write the format cannot hold changes nothing at all.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "settings/profile_file.h"

namespace {

namespace profile = config::profile;

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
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

// Every name that looks like a section or a key anywhere in the text, found the simple way.
void CollectNames(std::string_view text, std::vector<std::string>& sections,
                  std::vector<std::string>& keys) {
    size_t start = 0;
    while (start <= text.size() && sections.size() < 16 && keys.size() < 16) {
        size_t stop = text.find_first_of("\r\n", start);
        std::string_view line = Trim(text.substr(
            start, stop == std::string_view::npos ? std::string_view::npos : stop - start));
        size_t close = line.find(']');
        if (!line.empty() && line.front() == '[' && close != std::string_view::npos) {
            sections.emplace_back(Trim(line.substr(1, close - 1)));
        } else if (size_t equals = line.find('='); equals != std::string_view::npos) {
            keys.emplace_back(Trim(line.substr(0, equals)));
        }
        if (stop == std::string_view::npos) {
            break;
        }
        start = stop + 1;
    }
}

// The write's section, key and value: the input's first bytes either pick names found in the
// text (so that writes hit existing keys) or give them literally.
struct Request {
    std::string section, key, value, text;
};

Request Parse(std::string_view input, std::vector<std::string>& sections,
              std::vector<std::string>& keys) {
    Request request;
    if (input.size() < 3) {
        request.text = std::string(input);
        request.section = "lucky";
        request.key = "one";
        request.value = "07";
        CollectNames(request.text, sections, keys);
        return request;
    }
    const auto a = static_cast<uint8_t>(input[0]);
    const auto b = static_cast<uint8_t>(input[1]);
    const size_t value_size = static_cast<uint8_t>(input[2]) % 24;
    input.remove_prefix(3);
    auto take = [&](size_t count) {
        count = std::min(count, input.size());
        std::string part(input.substr(0, count));
        input.remove_prefix(count);
        return part;
    };
    const std::string literal_section = take(a & 0x80 ? 0 : a % 12);
    const std::string literal_key = take(b & 0x80 ? 0 : b % 12);
    request.value = take(value_size);
    request.text = std::string(input);
    CollectNames(request.text, sections, keys);
    request.section =
        (a & 0x80) && !sections.empty() ? sections[a % sections.size()] : literal_section;
    request.key = (b & 0x80) && !keys.empty() ? keys[b % keys.size()] : literal_key;
    return request;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) {
        return 0;
    }
    std::vector<std::string> sections, keys;
    const Request r =
        Parse(std::string_view(reinterpret_cast<const char*>(data), size), sections, keys);

    (void)config::profile::FindValue(r.text, r.section, r.key);
    const std::string after = config::profile::SetValue(r.text, r.section, r.key, r.value);
    if (!config::profile::CanStore(r.section, r.key, r.value)) {
        if (after != r.text) {
            FuzzFailure("a refused write changed the text", size);
        }
        return 0;
    }
    const auto expected = config::profile::FindValue("[s]\nk=" + r.value, "s", "k");
    if (config::profile::FindValue(after, r.section, r.key) != expected) {
        FuzzFailure("the written key does not read back as written", size);
    }
    if (config::profile::SetValue(after, r.section, r.key, r.value) != after) {
        FuzzFailure("writing the same value twice changed the text again", size);
    }
    sections.push_back(r.section);
    keys.push_back(r.key);
    for (const std::string& section : sections) {
        for (const std::string& key : keys) {
            if (Lower(section) == Lower(r.section) && Lower(key) == Lower(r.key)) {
                continue;
            }
            if (config::profile::FindValue(after, section, key) !=
                config::profile::FindValue(r.text, section, key)) {
                FuzzFailure("a write changed another key", size);
            }
        }
    }
    return 0;
}
