// The settings-file reader and writer. Any file reads as a model of the ini form says (sections by name,
// the first section of a name and the first key in it counting, names without regard to the case of
// ASCII letters, blanks around names and values ignored); and a write changes only its own key: read
// afterwards, that key gives the value written and every other key what it gave before. A write the file
// could not carry raises and leaves the file as it was.
#include "fuzz/FuzzSupport.h"

#include "platform/core/Cp932.h"
#include "platform/core/Files.h"
#include "platform/core/IniFile.h"
#include "platform/core/TextLines.h"

#include <climits>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The blanks a name or value loses at either end: the blank and the TAB, and no other byte (the other
// control bytes stay part of it), written as a list of its own rather than as the reader's test.
std::string Trim(const std::string& s)
{
    static constexpr std::string_view kBlanks = " \t";
    const std::size_t b = s.find_first_not_of(kBlanks);
    if (b == std::string::npos)
        return std::string();
    return s.substr(b, s.find_last_not_of(kBlanks) - b + 1);
}

std::string Fold(const std::string& s)
{
    std::string f = s;
    for (std::size_t i = 0; i < f.size(); i += CharLength(f, i))
        if (f[i] >= 'A' && f[i] <= 'Z')
            f[i] = static_cast<char>(f[i] + 32);
    return f;
}

using TKey = std::pair<std::string, std::string>;   // folded section, folded key
struct TModel {
    std::map<TKey, std::string> Values;
    std::vector<std::pair<std::string, std::string>> Names;   // as written, for probing
};

TModel ReadModel(const std::string& text)
{
    TModel model;
    std::map<std::string, bool> seenSection;
    std::string section;
    bool counting = false;   // inside the first section of its name
    ForEachLine(text, [&](std::string_view view) {
        const std::string line(view);
        const std::string t = Trim(line);
        if (!t.empty() && t[0] == '[') {
            std::size_t close = 1;
            while (close < t.size() && t[close] != ']')
                close += CharLength(t, close);
            section = Trim(t.substr(1, close - 1));
            counting = !seenSection[Fold(section)];
            seenSection[Fold(section)] = true;
            return;
        }
        const std::size_t eq = line.find('=');
        if (!counting || eq == std::string::npos)
            return;
        const std::string key = Trim(line.substr(0, eq));
        model.Names.emplace_back(section, key);
        model.Values.emplace(TKey(Fold(section), Fold(key)), Trim(line.substr(eq + 1)));
    });
    return model;
}

std::string FileText(const std::string& path)
{
    std::string text;
    ReadWholeFileNative(path, text);
    return text;
}

void CheckReads(TIniFile& ini, const TModel& model, const std::vector<std::pair<std::string, std::string>>& probes)
{
    static const std::string kMissing = "\x01missing";
    for (const auto& [section, key] : probes) {
        auto it = model.Values.find(TKey(Fold(Trim(section)), Fold(Trim(key))));
        FUZZ_CHECK(ini.ReadString(section, key, kMissing) == (it == model.Values.end() ? kMissing : it->second));
    }
}

std::string Name(kovfuzz::TInput& in, const TModel& model)
{
    static const char* const kNames[] = {"Config", "config", "Host", "Port", "IndexFileName", "EditText",
                                         "FormGetNode_edIndexFileName", "Params", "Param1", "Debug", "x", ""};
    const unsigned pick = in.Below(16);
    if (pick < 12)
        return kNames[pick];
    if (pick < 14 && !model.Names.empty()) {
        const auto& n = model.Names[in.Below(static_cast<unsigned>(model.Names.size()))];
        return pick == 12 ? n.first : n.second;
    }
    return in.Text(12);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kovfuzz::TInput in(data, size);
    const std::string path = kovfuzz::ScratchFolder() + "settings.ini";
    const std::string content = in.Text(in.Left() > 600 ? 600 : in.Left());
    WriteFileAtomicNative(path, content);
    TIniFile ini(path);

    TModel model = ReadModel(content);
    std::vector<std::pair<std::string, std::string>> probes = model.Names;
    probes.emplace_back("Config", "Host");
    CheckReads(ini, model, probes);

    for (int writes = 0; writes < 4 && !in.Empty(); ++writes) {
        const std::string section = Name(in, model);
        const std::string key = Name(in, model);
        const std::string value = in.Flag() ? std::to_string(static_cast<int>(in.Word())) : in.Text(16);
        const std::string before = FileText(path);
        try {
            ini.WriteString(section, key, value);
        } catch (const EIniFileException&) {
            FUZZ_CHECK(FileText(path) == before);
            continue;
        }
        // The written key reads back; nothing else changed.
        if (ini.ReadString(section, key, "\x01missing") != Trim(value))
            std::fprintf(stderr, "[%s] %s=%s\nfile before: %s\nafter: %s\n", kovfuzz::Shown(section).c_str(),
                         kovfuzz::Shown(key).c_str(), kovfuzz::Shown(value).c_str(), kovfuzz::Shown(before).c_str(),
                         kovfuzz::Shown(FileText(path)).c_str());
        FUZZ_CHECK(ini.ReadString(section, key, "\x01missing") == Trim(value));
        TModel after = ReadModel(FileText(path));
        model.Values[TKey(Fold(Trim(section)), Fold(Trim(key)))] = Trim(value);
        FUZZ_CHECK(after.Values == model.Values);
        probes.emplace_back(section, key);
        CheckReads(ini, after, probes);
        model = std::move(after);
        // A number written reads back as that number.
        char* end = nullptr;
        const long long n = std::strtoll(value.c_str(), &end, 10);
        if (!value.empty() && *end == '\0' && std::to_string(n) == value && n >= INT_MIN && n <= INT_MAX)
            FUZZ_CHECK(ini.ReadInteger(section, key, n == 0 ? 1 : 0) == n);
    }
    return 0;
}
