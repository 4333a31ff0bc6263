#include "ui/records_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QFont>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QThreadPool>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "history/records_source.h"
#include "platform/time_of_day.h"
#include "ui/csv_export.h"
#include "ui/form_layout.h"
#include "ui/key_heat_map.h"
#include "ui/message_box.h"
#include "ui/mistake_list.h"
#include "ui/plain_text.h"
#include "ui/progress_chart.h"
#include "ui/progress_series.h"
#include "ui/records_texts.h"

namespace yubimaru {

namespace {

struct PeriodOption {
    HistoryPeriod period;
    std::string_view text;
};
constexpr std::array<PeriodOption, 4> periodOptions{{
    {HistoryPeriod::Today, "今日"},
    {HistoryPeriod::SevenDays, "7日間"},
    {HistoryPeriod::ThirtyDays, "30日間"},
    {HistoryPeriod::All, "すべて"},
}};

struct KindOption {
    std::optional<QuestionKind> kind;
    std::string_view text;
};
// Each kind by its name, then every kind.
constexpr std::size_t kindOptionCount = questionKinds.size() + 1;
constexpr std::array<KindOption, kindOptionCount> listedKinds() {
    std::array<KindOption, kindOptionCount> options{};
    std::size_t i = 0;
    for (const QuestionKindRow& row : questionKinds) options.at(i++) = {row.kind, row.name};
    options.back() = {std::nullopt, "すべて"};
    return options;
}
constexpr std::array<KindOption, kindOptionCount> kindOptions = listedKinds();

struct FigureOption {
    KeyFigure figure;
    std::string_view text;
};
constexpr std::array<FigureOption, 3> figureOptions{{
    {KeyFigure::Accuracy, "正解率"},
    {KeyFigure::AverageTime, "平均時間"},
    {KeyFigure::Weakness, "苦手度"},
}};

const QSize startingSize(720, 540);
const QSize smallestSize(400, 300);

QString qText(const std::string& text) { return QString::fromStdString(text); }

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new PlainLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// One radio button per option in `layout`, named prefix_(i), joined in a new group whose ids
// are the options' places; the option for which `chosen` holds is checked.
template <typename Options, typename Chosen>
QButtonGroup* addOptions(const Options& options, const QString& prefix, Chosen chosen, QWidget* row, QBoxLayout* layout,
                         QObject* owner) {
    auto* group = new QButtonGroup(owner);
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        auto* option = new QRadioButton(toQString(options[i].text), row);
        option->setObjectName(QStringLiteral("%1_%2").arg(prefix).arg(i));
        option->setChecked(chosen(options[i]));
        group->addButton(option, i);
        layout->addWidget(option);
    }
    return group;
}

// The part of a size that fits in the screen's free area with room for a window frame.
QSize fitted(const QSize& wanted, const QScreen* screen) {
    if (!screen) return wanted;
    constexpr int frameRoom = 40;
    const QSize room = screen->availableGeometry().size() - QSize(frameRoom / 2, frameRoom);
    return wanted.boundedTo(room).expandedTo(QSize(200, 150));
}

// The figures of runs of text, captioned, in the order shown.
constexpr std::array<std::pair<const char*, const char*>, 5> textFigureNames{{
    {"textPresses", "打鍵数"},
    {"textMisses", "ミス"},
    {"textAccuracy", "正確率"},
    {"textHitsPerSecond", "打鍵/秒"},
    {"textCharactersPerMinute", "文字/分"},
}};

constexpr std::array<const char*, 5> examColumns{"日時", "時間", "純字数", "文字/分", "級"};

// Gathers a period's figures and works out the chart's points on the shared pool; the future
// carries them back.
QFuture<PeriodFigures> onWorkerThread(std::function<HistoryOverview()> work, std::optional<QuestionKind> kind) {
    auto promise = std::make_shared<QPromise<PeriodFigures>>();
    QFuture<PeriodFigures> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work), kind] {
        PeriodFigures figures{work(), {}, kind};
        figures.series = progressSeries(figures.overview.runs, progressMeasureOf(kind));
        promise->addResult(std::move(figures));
        promise->finish();
    });
    return future;
}

}  // namespace

RecordsWindow::RecordsWindow(RecordsSource& source, QWidget* parent) : QWidget(parent, Qt::Window), source_(source) {
    setObjectName(QStringLiteral("recordsWindow"));
    setWindowTitle(QStringLiteral("これまでの記録"));

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("recordsContent"));
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(buildPeriodRow());
    layout->addWidget(buildKindRow());

    problemLabel_ = new PlainLabel(content);
    problemLabel_->setObjectName(QStringLiteral("problemLabel"));
    problemLabel_->setWordWrap(true);
    problemLabel_->setMargin(4);
    setColors(problemLabel_, Qt::black, QColor(0xFF, 0xF0, 0xB0));
    layout->addWidget(problemLabel_);

    emptyLabel_ = heading(QStringLiteral("まだ記録がありません"), content);
    emptyLabel_->setObjectName(QStringLiteral("emptyLabel"));
    layout->addWidget(emptyLabel_);
    waitingLabel_ = new PlainLabel(QStringLiteral("集計しています…"), content);
    waitingLabel_->setObjectName(QStringLiteral("waitingLabel"));
    waitingLabel_->hide();
    layout->addWidget(waitingLabel_);

    figureRows_ = {buildTotalsRow(), buildTextFiguresRow(), buildExamRow(), buildMapRow(), buildChartRow()};
    for (QWidget* row : figureRows_) layout->addWidget(row, row == figureRows_.back() ? 1 : 0);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("recordsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    setMinimumSize(fitted(smallestSize, screen()));
    resize(fitted(startingSize, screen()));
}

QWidget* RecordsWindow::buildPeriodRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading(QStringLiteral("期間"), row));
    periodOptions_ = addOptions(
        periodOptions, QStringLiteral("periodOption"), [this](const PeriodOption& o) { return o.period == period_; },
        row, layout, this);
    connect(periodOptions_, &QButtonGroup::idClicked, this, &RecordsWindow::choosePeriod);
    layout->addStretch(1);

    exportStatus_ = new PlainLabel(row);
    exportStatus_->setObjectName(QStringLiteral("exportStatus"));
    layout->addWidget(exportStatus_);
    exportButton_ = new QPushButton(QStringLiteral("CSVに書き出す…"), row);
    exportButton_->setObjectName(QStringLiteral("exportButton"));
    connect(exportButton_, &QPushButton::clicked, this, &RecordsWindow::exportClicked);
    layout->addWidget(exportButton_);
    return row;
}

QWidget* RecordsWindow::buildKindRow() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("kindChoice"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading(QStringLiteral("出題"), row));
    kindOptions_ = addOptions(
        kindOptions, QStringLiteral("kindOption"), [this](const KindOption& o) { return o.kind == kind_; }, row, layout,
        this);
    connect(kindOptions_, &QButtonGroup::idClicked, this, &RecordsWindow::chooseKind);
    layout->addStretch(1);
    return row;
}

QWidget* RecordsWindow::buildTotalsRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    static constexpr std::array<const char*, 4> names{"totalRuns", "totalPresses", "totalAccuracy", "totalTime"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        totalLabels_[i] = new PlainLabel(row);
        totalLabels_[i]->setObjectName(QString::fromLatin1(names[i]));
        totalLabels_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(totalLabels_[i]);
        layout->addSpacing(16);
    }
    layout->addStretch(1);
    return row;
}

QWidget* RecordsWindow::buildTextFiguresRow() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("textFigures"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < textFigureNames.size(); ++i) {
        auto* caption = new PlainLabel(QString::fromUtf8(textFigureNames[i].second), row);
        auto* figure = new PlainLabel(row);
        figure->setObjectName(QString::fromLatin1(textFigureNames[i].first));
        figure->setTextInteractionFlags(Qt::TextSelectableByMouse);
        caption->setBuddy(figure);
        textFigureLabels_[i] = {caption, figure};
        layout->addWidget(caption);
        layout->addWidget(figure);
        layout->addSpacing(16);
    }
    layout->addStretch(1);
    row->hide();
    return row;
}

QWidget* RecordsWindow::buildExamRow() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("examResults"));
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading(QStringLiteral("検定の結果"), row));
    examResults_ = new QTreeWidget(row);
    examResults_->setObjectName(QStringLiteral("examResultsList"));
    examResults_->setAccessibleName(QStringLiteral("検定の結果"));
    examResults_->setRootIsDecorated(false);
    examResults_->setSelectionMode(QAbstractItemView::NoSelection);
    QStringList headers;
    for (const char* column : examColumns) headers << QString::fromUtf8(column);
    examResults_->setHeaderLabels(headers);
    examResults_->setMinimumHeight(90);
    examResults_->setMaximumHeight(160);
    layout->addWidget(examResults_);
    row->hide();
    return row;
}

QWidget* RecordsWindow::buildMapRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    heatMap_ = new KeyHeatMap(row);
    layout->addWidget(heatMap_, 0, Qt::AlignTop);

    auto* choice = new QVBoxLayout;
    choice->addWidget(heading(QStringLiteral("キーの数字"), row));
    figureOptions_ = addOptions(
        figureOptions, QStringLiteral("figureOption"), [this](const FigureOption& o) { return o.figure == figure_; },
        row, choice, this);
    connect(figureOptions_, &QButtonGroup::idClicked, this, [this](int option) {
        figure_ = figureOptions[option].figure;
        showHeatMap();
    });
    auto* note =
        new PlainLabel(QStringLiteral("苦手度は苦手克服で\n今出やすいキーほど大きく、\n期間や出題によりません。"), row);
    note->setObjectName(QStringLiteral("weaknessNote"));
    choice->addWidget(note);
    choice->addStretch(1);
    layout->addLayout(choice);
    layout->addStretch(1);
    return row;
}

QWidget* RecordsWindow::buildChartRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* chartColumn = new QVBoxLayout;
    chartHeading_ = heading(QStringLiteral("推移（実践・苦手克服）"), row);
    chartHeading_->setObjectName(QStringLiteral("chartHeading"));
    chartColumn->addWidget(chartHeading_);
    chart_ = new ProgressChart(row);
    chartColumn->addWidget(chart_, 1);
    layout->addLayout(chartColumn, 3);

    auto* mistakeColumn = new QVBoxLayout;
    mistakeColumn->addWidget(heading(QStringLiteral("打ち間違えたキー"), row));
    mistakes_ = new MistakeList(row);
    mistakeColumn->addWidget(mistakes_, 1);
    layout->addLayout(mistakeColumn, 2);
    return row;
}

void RecordsWindow::showRecords() {
    // Opened anew it notes where the keyboard is; brought up again it keeps the first place.
    // A period chosen before stays chosen.
    if (!isVisible()) returnFocusTo_ = QApplication::focusWidget();
    if (!exporting_) refresh();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    showOnTop(this);
}

void RecordsWindow::refresh() {
    weakness_ = source_.weakness();
    const auto problem = source_.problem();
    problemLabel_->setText(problem ? qText(*problem) : QString());
    problemLabel_->setVisible(problem.has_value());
    askOverview();
}

void RecordsWindow::askOverview() {
    const int asked = ++overviewsAsked_;
    waiting_ = true;
    emptyLabel_->hide();
    waitingLabel_->show();
    for (QWidget* row : figureRows_) row->setEnabled(false);
    auto* watcher = new QFutureWatcher<PeriodFigures>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, asked] {
        watcher->deleteLater();
        if (asked == overviewsAsked_) showOverview(watcher->future().takeResult());
    });
    watcher->setFuture(onWorkerThread(source_.overview(period_, kind_), kind_));
}

void RecordsWindow::showOverview(PeriodFigures figures) {
    overview_ = std::move(figures.overview);
    waiting_ = false;
    waitingLabel_->hide();
    for (QWidget* row : figureRows_) row->setEnabled(true);
    emptyLabel_->setVisible(overview_.totals.runs == 0);

    showTotals();
    showTextFigures(figures.kind);
    showExams(figures.kind);
    showHeatMap();
    chartHeading_->setText(figures.series.measure == ProgressMeasure::CharactersPerMinute
                               ? QStringLiteral("推移（文字/分）")
                               : QStringLiteral("推移（実践・苦手克服）"));
    chart_->showSeries(std::move(figures.series));
    mistakes_->showPairs(overview_.pairs);
}

void RecordsWindow::showTotals() {
    const HistoryTotals& totals = overview_.totals;
    totalLabels_[0]->setText(QStringLiteral("回数 %1回").arg(totals.runs));
    totalLabels_[1]->setText(QStringLiteral("打鍵数 %1").arg(totals.presses));
    totalLabels_[2]->setText(QStringLiteral("正解率 %1").arg(qText(ratioText(totals.hits, totals.presses))));
    totalLabels_[3]->setText(QStringLiteral("練習時間 %1").arg(qText(durationText(totals.practiceSeconds))));
    for (QLabel* label : totalLabels_) label->setAccessibleName(label->text());
}

// For runs of text only: キー runs have no characters, and every kind together mixes them in.
void RecordsWindow::showTextFigures(std::optional<QuestionKind> kind) {
    const bool ofText = kind && *kind != QuestionKind::Keys;
    figureRows_[1]->setVisible(ofText);
    if (!ofText) return;
    const TextFigureTexts texts = textFigureTexts(overview_.runs);
    const std::array<const std::string*, 5> figures{&texts.presses, &texts.misses, &texts.accuracy,
                                                    &texts.hitsPerSecond, &texts.charactersPerMinute};
    for (std::size_t i = 0; i < figures.size(); ++i) {
        auto [caption, figure] = textFigureLabels_[i];
        figure->setText(qText(*figures[i]));
        figure->setAccessibleName(caption->text() + QLatin1Char(' ') + figure->text());
    }
}

// A 検定 is a 文章 run: listed under 文章, and under every kind when there is one.
void RecordsWindow::showExams(std::optional<QuestionKind> kind) {
    const std::vector<ExamRow> exams =
        !kind || *kind == QuestionKind::Sentences ? examRows(overview_.runs) : std::vector<ExamRow>();
    const bool shown = kind ? *kind == QuestionKind::Sentences : !exams.empty();
    figureRows_[2]->setVisible(shown);
    examResults_->clear();
    if (!shown) return;
    for (const ExamRow& exam : exams) {
        auto* item = new QTreeWidgetItem(examResults_, {qText(exam.date), qText(exam.minutes), qText(exam.net),
                                                        qText(exam.perMinute), qText(exam.grade)});
        const QString spoken = QStringLiteral("%1 %2 純字数 %3 %4文字/分 %5")
                                   .arg(item->text(0), item->text(1), item->text(2), item->text(3), item->text(4));
        for (int column = 0; column < item->columnCount(); ++column) {
            item->setData(column, Qt::AccessibleTextRole, spoken);
        }
    }
    if (examResults_->topLevelItemCount() == 0) {
        auto* none = new QTreeWidgetItem(examResults_, {QStringLiteral("まだ検定の記録がありません")});
        none->setFirstColumnSpanned(true);
    }
    for (int column = 0; column < examResults_->columnCount(); ++column) examResults_->resizeColumnToContents(column);
}

void RecordsWindow::showHeatMap() {
    const auto cells = keyFigureCells(overview_, weakness_, figure_);
    const auto option = std::find_if(figureOptions.begin(), figureOptions.end(),
                                     [this](const FigureOption& o) { return o.figure == figure_; });
    heatMap_->showFigures(cells, heatScale(cells, figure_), QString::fromUtf8(option->text));
}

void RecordsWindow::choosePeriod(int option) {
    if (option < 0 || option >= static_cast<int>(periodOptions.size())) return;
    period_ = periodOptions[option].period;
    exportStatus_->clear();
    refresh();
}

void RecordsWindow::chooseKind(int option) {
    if (option < 0 || option >= static_cast<int>(kindOptions.size())) return;
    kind_ = kindOptions[option].kind;
    exportStatus_->clear();
    refresh();
}

void RecordsWindow::exportClicked() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("CSVに書き出す"),
                                                      defaultExportPath(localTimeNow()), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) return;
    exportTo(path);
}

void RecordsWindow::exportTo(const QString& path) {
    if (exporting_) return;
    exporting_ = true;
    exportStatus_->clear();
    startCsvExport(this, source_, path.toStdString(), period_, kind_, [this](const Status& exported) {
        exporting_ = false;
        if (exported.ok()) {
            exportStatus_->setText(QStringLiteral("書き出しました"));
        } else if (exported.failure().code() == FailureCode::Cancelled) {
            exportStatus_->setText(QStringLiteral("取り消しました"));
        } else {
            showMessageBox(this, exported.failure().words());
        }
    });
}

void RecordsWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RecordsWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) returnFocus();
}

void RecordsWindow::returnFocus() {
    QWidget* target = returnFocusTo_;
    returnFocusTo_ = nullptr;
    if (!target || !target->isVisible()) return;
    target->window()->activateWindow();
    target->setFocus(Qt::OtherFocusReason);
}

}  // namespace yubimaru
