#pragma once

// A task file as a lawyer's grows over years: mixed statuses, due dates from
// two years back to one year ahead, some start dates and recurrences, titles
// of 20 to 80 characters with accented letters. Shared by the benchmarks that
// start the window or the whole program, so they all measure the same list.
#include "core/dates/datehelper.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>
#include <vector>

namespace kelvra::bench {

// A title as a lawyer writes them: the kind of deed, often the parties and
// the docket number, 20 to 80 characters with accented letters.
inline QString GeneratedTitle(std::mt19937 &random)
{
    static const char16_t *const kinds[] = {u"Deposito memoria ex art. 183 c.p.c.",
                                            u"Udienza di precisazione delle conclusioni",
                                            u"Notifica atto di citazione",
                                            u"Termine per l'appello: sentenza n.",
                                            u"Comparsa conclusionale",
                                            u"Ricorso per cassazione, è tempestivo?",
                                            u"Perizia",
                                            u"Atto di precetto",
                                            u"Istanza di sospensione",
                                            u"Replica"};
    static const char16_t *const parties[] = {u"Rossi c. Bianchi",
                                              u"Società Città S.r.l.",
                                              u"Caffè Né Più Né Meno",
                                              u"Ferrari",
                                              u"Esposito e altri",
                                              u"Condominio Via Po",
                                              u"Lucà"};
    std::uniform_int_distribution<int> pick(0, 99), number(1, 99999);
    QString title = QString::fromUtf16(kinds[number(random) % 10]);
    if (pick(random) < 70)
        title += u' ' + QString::fromUtf16(parties[number(random) % 7]);
    if (pick(random) < 60)
        title += QStringLiteral(" R.G. ") + QString::number(number(random));
    if (title.size() < 20)
        title += QStringLiteral(" - pratica ") + QString::number(number(random));
    title.truncate(80);
    return title;
}

inline QByteArray GeneratedTaskFile(qsizetype count, QDate today)
{
    static const char *const recurrences[] = {"1m", "2w", "1y", "7d"};
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> status(0, 5), due(-730, 365), start(-60, 10), pick(0, 99),
        number(1, 99999);
    QString text;
    text.reserve(count * 80);
    for (qsizetype i = 0; i < count; ++i) {
        const int dueOffset = due(random);
        const QString title = GeneratedTitle(random);
        text += QString::number(status(random)) + u'\t' + title + u'\t' +
                DateText(today.addDays(dueOffset)) + u'\t';
        if (pick(random) < 30)
            text += DateText(today.addDays(dueOffset + start(random)));
        text += u'\t';
        if (pick(random) < 10)
            text += QString::fromLatin1(recurrences[number(random) % 4]);
        text += QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

// The median of the values (0 for none); the values are reordered.
inline double Median(std::vector<double> &values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Times `measured` (the benchmark's time) and `baseline` (counter
// "baseline_ms") in turn, and reports "ratio", the median of measured /
// baseline over the iterations, with its goal.
template <typename Baseline, typename Measured>
void RunAgainstBaseline(benchmark::State &state, double goal, Baseline baseline, Measured measured)
{
    using Clock = std::chrono::steady_clock;
    const auto secondsSince = [](Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    std::vector<double> ratios;
    std::vector<double> baselines;
    for (auto _ : state) {
        auto start = Clock::now();
        baseline();
        const double base = secondsSince(start);
        start = Clock::now();
        measured();
        const double took = secondsSince(start);
        state.SetIterationTime(took);
        ratios.push_back(took / base);
        baselines.push_back(base);
    }
    state.counters["baseline_ms"] = Median(baselines) * 1000;
    state.counters["ratio"] = Median(ratios);
    state.counters["goal_ratio"] = goal;
}

inline bool WriteTaskFile(const QString &path, qsizetype count, QDate today)
{
    QFile file(path);
    const QByteArray bytes = GeneratedTaskFile(count, today);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace kelvra::bench
