#include "platform/mecab_reading_analyser.h"

#include <dlfcn.h>
#include <mecab.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <vector>

namespace yubimaru {
namespace {

// The few functions of MeCab's C interface the readings need.
struct MecabFunctions {
    decltype(&mecab_new) create = nullptr;
    decltype(&mecab_destroy) destroy = nullptr;
    decltype(&mecab_sparse_tonode2) parse = nullptr;
    decltype(&mecab_dictionary_info) dictionaryInfo = nullptr;
};

template <typename Function>
bool take(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));  // NOLINT: dlsym's way
    return function != nullptr;
}

// The eighth field of an IPA dictionary entry's features is its reading: 名詞,一般,*,*,*,*,東京,トウキョウ,トーキョー.
// Unknown words have seven fields; "*" stands for none.
std::string readingField(const char* feature) {
    std::string_view rest(feature);
    for (int field = 0; field < 7; ++field) {
        const auto comma = rest.find(',');
        if (comma == std::string_view::npos) return {};
        rest.remove_prefix(comma + 1);
    }
    const std::string_view reading = rest.substr(0, rest.find(','));
    return reading == "*" ? std::string() : std::string(reading);
}

bool isUtf8(const char* charset) {
    std::string name(charset ? charset : "");
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name == "utf-8" || name == "utf8";
}

class MecabReadingAnalyser final : public ReadingAnalyser {
public:
    MecabReadingAnalyser(void* library, const MecabFunctions& functions, mecab_t* tagger)
        : library_(library), functions_(functions), tagger_(tagger) {}
    ~MecabReadingAnalyser() override {
        functions_.destroy(tagger_);
        dlclose(library_);
    }
    MecabReadingAnalyser(const MecabReadingAnalyser&) = delete;
    MecabReadingAnalyser& operator=(const MecabReadingAnalyser&) = delete;

    std::vector<Morpheme> analyse(std::string_view sentence) override {
        std::vector<Morpheme> words;
        const mecab_node_t* node = functions_.parse(tagger_, sentence.data(), sentence.size());
        for (; node; node = node->next) {
            if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE || node->length == 0) continue;
            words.push_back({std::string(node->surface, node->length), readingField(node->feature)});
        }
        return words;
    }

private:
    void* library_;
    MecabFunctions functions_;
    mecab_t* tagger_;
};

}  // namespace

Expected<std::unique_ptr<ReadingAnalyser>> loadMecab(const MecabPlace& place) {
    void* library = dlopen(place.library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return Failure(mecabMissing);
    MecabFunctions functions;
    if (!take(library, "mecab_new", functions.create) || !take(library, "mecab_destroy", functions.destroy) ||
        !take(library, "mecab_sparse_tonode2", functions.parse) ||
        !take(library, "mecab_dictionary_info", functions.dictionaryInfo)) {
        dlclose(library);
        return Failure(mecabMissing);
    }
    // No settings file is read: the dictionary is named, so a system whose default is another
    // dictionary (EUC-JP, say) still reads UTF-8.
    std::string program = "mecab", option = "-d", dictionary = place.dictionary, rcfile = "-r", none = "/dev/null";
    std::array<char*, 5> arguments{program.data(), option.data(), dictionary.data(), rcfile.data(), none.data()};
    mecab_t* tagger = functions.create(static_cast<int>(arguments.size()), arguments.data());
    if (!tagger) {
        dlclose(library);
        return Failure(mecabMissing);
    }
    const mecab_dictionary_info_t* info = functions.dictionaryInfo(tagger);
    if (!info || !isUtf8(info->charset)) {
        functions.destroy(tagger);
        dlclose(library);
        return Failure(mecabMissing);
    }
    return std::unique_ptr<ReadingAnalyser>(std::make_unique<MecabReadingAnalyser>(library, functions, tagger));
}

}  // namespace yubimaru
