/*
 * Exercises the asynchronous helpers: runInBackground runs a callable on a background pool and
 * hands its Outcome to a continuation tied to a guard QObject, whenReady does the same for an
 * existing QFuture, and LatestOnly lets only the most recently watched future deliver. Results
 * arrive asynchronously, so each test spins the event loop (QTRY_*, qWait, processEvents) before
 * it checks what its continuation recorded.
 */
#include "git/GitError.h"
#include "ui/async/Async.h"

#include <QPromise>
#include <QSemaphore>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace corvant;
using namespace Qt::StringLiterals;

class AsyncTest : public QObject {
    Q_OBJECT
private slots:
    void deliversValuesAndErrorMessages_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("value") << 0 << QString();
        QTest::newRow("GitError") << 1 << u"theCommandFailedWithCode"_s;
        QTest::newRow("std::exception") << 2 << u"plain failure"_s;
    }

    // Row kind picks the path: 0 returns 42, 1 throws GitError and 2 throws std::runtime_error.
    // Both exception types must arrive as an Outcome whose error is the exception's message.
    void deliversValuesAndErrorMessages() {
        QFETCH(int, kind);
        QFETCH(QString, error);
        QObject guard;
        std::optional<Outcome<int>> received;
        runInBackground<int>(
            &guard,
            [kind]() -> int {
                if (kind == 1)
                    throw GitError(u"theCommandFailedWithCode"_s);
                if (kind == 2)
                    throw std::runtime_error("plain failure");
                return 42;
            },
            [&](Outcome<int> outcome) { received = outcome; });
        QTRY_VERIFY(received.has_value());
        QCOMPARE(received->ok(), kind == 0);
        // For the value row both sides are empty, so a success must leave error empty.
        QCOMPARE(received->error, error);
        if (kind == 0)
            QCOMPARE(*received->value, 42);
    }

    void guardThatDiesFirstStopsTheContinuation() {
        QSemaphore release;
        bool called = false;
        auto guard = std::make_unique<QObject>();
        runInBackground<int>(
            guard.get(),
            [&release] {
                // Blocks until the test releases it, so the task is still running when its guard
                // is destroyed.
                release.acquire();
                return 1;
            },
            [&](Outcome<int>) { called = true; });
        guard.reset();
        release.release();
        // Waiting for the pool, processing events and sleeping give any queued continuation every
        // chance to run, so called staying false means it was dropped rather than late.
        backgroundPool()->waitForDone(5000);
        QCoreApplication::processEvents();
        QTest::qWait(20);
        QVERIFY(!called);
    }

    void latestOnlyDropsOvertakenResults() {
        QObject guard;
        LatestOnly chain(&guard);
        QPromise<QString> first;
        QPromise<QString> second;
        first.start();
        second.start();
        QStringList delivered;
        chain.watch<QString>(first.future(), [&](Outcome<QString> o) { delivered << *o.value; });
        // Watching the second future on the same chain overtakes the first.
        chain.watch<QString>(second.future(), [&](Outcome<QString> o) { delivered << *o.value; });
        // The newer load finishes first; the older one, finishing later, must not overwrite it.
        second.addResult(u"new"_s);
        second.finish();
        QTRY_COMPARE(delivered, QStringList{u"new"_s});
        first.addResult(u"old"_s);
        first.finish();
        // The 50 ms wait leaves room for a stray delivery before the list is checked again.
        QTest::qWait(50);
        QCOMPARE(delivered, QStringList{u"new"_s});

        // drop() overtakes a load in flight without starting another.
        QPromise<QString> third;
        third.start();
        chain.watch<QString>(third.future(), [&](Outcome<QString> o) { delivered << *o.value; });
        chain.drop();
        third.addResult(u"dropped"_s);
        third.finish();
        QTest::qWait(50);
        QCOMPARE(delivered, QStringList{u"new"_s});
    }

    void futureWithoutResultIsAFailure() {
        QObject guard;
        QPromise<int> promise;
        promise.start();
        std::optional<Outcome<int>> received;
        // A future that finishes with no result must give a failed Outcome whose error is the
        // catalogue key theCommandFailed.
        whenReady<int>(&guard, promise.future(), [&](Outcome<int> o) { received = o; });
        promise.finish();
        QTRY_VERIFY(received.has_value());
        QVERIFY(!received->ok());
        QCOMPARE(received->error, u"theCommandFailed"_s);
    }
};

QTEST_MAIN(AsyncTest)
#include "tst_async.moc"
