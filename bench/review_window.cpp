// The review window of a learner's own text with 500 sentences (the shipped sentences' written
// forms read by MeCab, repeated): the time from making the window to its first paint, and the
// longest stall of the main thread while it scrolls from top to bottom three rows at a time,
// as a mouse wheel does. Goals: open under 300 ms, no stall over 50 ms.
#include <QScrollBar>
#include <QTreeWidget>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_window.h"
#include "owntext/own_sentence_file.h"
#include "owntext/text_reader.h"
#include "platform/mecab_reading_analyser.h"
#include "practice/sentence_list_reader.h"
#include "ui/sentence_review_window.h"

namespace {

using namespace yubimaru;

// Counts the paints of a widget.
class PaintCount : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    bench::prepareApplication();
    QApplication application(argc, argv);
    setUpFonts();
    PosixFileAccess files;
    Cp932Codec cp932;
    const auto shipped = readSentenceList(YUBIMARU_DATA_DIR "/sentences.txt", files);
    if (!shipped.ok()) return 1;
    std::string text;
    for (std::size_t i = 0; i < 500; ++i) text += shipped.value()[i % shipped.value().size()].written() + "\n";
    TextReader reader([] { return loadMecab(); }, files, cp932);
    const DraftText drafts = reader.draft(text);
    std::size_t parts = 0;
    for (const DraftSentence& sentence : drafts.sentences) parts += sentence.parts.size();
    QTemporaryDir folder;
    OwnSentenceFile own(folder.filePath("MySentences.txt").toStdString(), files);

    const double start = bench::nowSeconds();
    SentenceReviewWindow window(reader, own);
    auto& tree = *window.findChild<QTreeWidget*>("sentenceTree");
    PaintCount painted;
    tree.viewport()->installEventFilter(&painted);
    window.showDrafts(drafts);
    window.show();
    while (painted.paints == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double openMs = (bench::nowSeconds() - start) * 1000;

    // Twice from top to bottom: the first pass lays out what the first paint did not need.
    bench::StallWatch stalls;
    QScrollBar& bar = *tree.verticalScrollBar();
    std::printf("review window with %zu sentences (%zu parts%s): open until painted %.1f ms (load %s)\n",
                drafts.sentences.size(), parts, drafts.analyserMissing.empty() ? "" : ", without MeCab", openMs,
                bench::loadAverage().c_str());
    for (int pass = 1; pass <= 2; ++pass) {
        bar.setValue(0);
        QCoreApplication::processEvents();
        int steps = 0;
        double firstStall = 0, lastTick = bench::nowSeconds(), longestStep = 0;
        int longestAt = 0;
        QTimer wheel;
        QObject::connect(&wheel, &QTimer::timeout, [&] {
            if (steps == 1) firstStall = stalls.longestMs();
            const double now = bench::nowSeconds();
            if ((now - lastTick) * 1000 > longestStep) {
                longestStep = (now - lastTick) * 1000;
                longestAt = bar.value();
            }
            lastTick = now;
            if (bar.value() >= bar.maximum()) {
                QCoreApplication::quit();
                return;
            }
            bar.setValue(bar.value() + 3);
            ++steps;
        });
        wheel.start(10);
        stalls.reset();
        QApplication::exec();
        std::printf("  scroll pass %d: %d steps of three rows; longest stall %.1f ms (by the first step %.1f ms); "
                    "longest step %.1f ms, at row %d\n",
                    pass, steps, stalls.longestMs(), firstStall, longestStep, longestAt);
    }
    return 0;
}
