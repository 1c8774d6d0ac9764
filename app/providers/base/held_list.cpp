#include "providers/base/held_list.h"

#include <vector>

QCoro::Task<QList<HeldAnswer>> fetchTogether(QList<HeldLoad *> held)
{
    // Every request starts here, at once; awaiting them in turn waits for the slowest.
    std::vector<QCoro::Task<HeldAnswer>> asked;
    asked.reserve(size_t(held.size()));
    for (HeldLoad *each : held)
        asked.push_back(each->fetch());
    QList<HeldAnswer> answers;
    answers.reserve(held.size());
    for (QCoro::Task<HeldAnswer> &each : asked)
        answers.append(co_await std::move(each));
    co_return answers;
}
