#pragma once
// A history for the records window's tests: chosen overviews per period, or per period and kind (gathered as slowly as
// told), chosen weights
// and problem, every call written down, and an export that really writes a file — beside the target first, renamed into
// place at the end — row by row, reporting its progress and stopping, with nothing left behind, when told to.

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "history/records_source.h"

namespace yubimaru::testing {

class FakeRecordsSource : public RecordsSource {
public:
    std::map<HistoryPeriod, HistoryOverview> overviews;
    KeyWeights weights;
    std::optional<std::string> problemText;
    std::map<std::pair<HistoryPeriod, std::optional<QuestionKind>>, HistoryOverview> kindOverviews;  // before overviews
    std::vector<HistoryPeriod> askedPeriods;
    std::vector<std::optional<QuestionKind>> askedKinds;
    std::map<HistoryPeriod, std::chrono::milliseconds> gatherTime;  // how long a period's figures take

    int exportRows = 20;
    std::chrono::milliseconds rowPause{0};
    std::vector<HistoryPeriod> exportedPeriods;
    std::vector<std::optional<QuestionKind>> exportedKinds;

    std::function<HistoryOverview()> overview(HistoryPeriod period, std::optional<QuestionKind> kind) override {
        askedPeriods.push_back(period);
        askedKinds.push_back(kind);
        const auto ofKind = kindOverviews.find({period, kind});
        return [overview = ofKind != kindOverviews.end() ? ofKind->second : overviews[period],
                pause = gatherTime[period]] {
            std::this_thread::sleep_for(pause);
            return overview;
        };
    }
    KeyWeights weakness() override { return weights; }
    std::optional<std::string> problem() override { return problemText; }

    Status exportCsv(const std::string& path, HistoryPeriod period, std::optional<QuestionKind> kind,
                     const std::function<bool(double)>& progress) override {
        exportedPeriods.push_back(period);
        exportedKinds.push_back(kind);
        const std::string part = path + ".part";
        {
            std::ofstream out(part, std::ios::binary);
            if (!out) return Failure("書き出せませんでした: " + path);
            out << "\xEF\xBB\xBF日時,モード,問題,入力,正誤,時間\r\n";
            for (int row = 0; row < exportRows; ++row) {
                out << "2026-12-13 10:00:00.000,実践,A,A,○,0.500\r\n";
                std::this_thread::sleep_for(rowPause);
                if (!progress(static_cast<double>(row + 1) / exportRows)) {
                    out.close();
                    std::remove(part.c_str());
                    return Failure("取り消しました", FailureCode::Cancelled);
                }
            }
        }
        std::filesystem::rename(part, path);
        return {};
    }
};

}  // namespace yubimaru::testing
