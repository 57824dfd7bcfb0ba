/*
 * Posts numbered messages to a QObject and checks when and how they arrive. PostWindowMessage only
 * queues; delivery happens in sendPostedEvents, where Receiver unpacks the event with
 * AsWindowMessage and notes its values. The tests use the gap between the two to delete the object
 * a message carries, or the receiver itself.
 */
#include "platform/qt/PostedMessage.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <vector>

using namespace kq;

namespace {

struct Receiver : QObject {
    bool event(QEvent* e) override
    {
        if (const WindowMessageEvent* m = AsWindowMessage(e)) {
            // The object travels in a QPointer, which turns null when it is deleted, so no
            // dangling address is read here.
            received.push_back({m->Message(), m->WParam().toInt(), m->LParam().value<QPointer<QObject>>().data()});
            return true;
        }
        // Other events must still reach QObject's own handling.
        return QObject::event(e);
    }
    struct Seen {
        int message;
        int wParam;
        QObject* lParam;
    };
    std::vector<Seen> received;
};

TEST(PostedMessage, ArrivesLaterInOrderWithItsValues)
{
    Receiver r;
    auto* source = new QObject;
    EXPECT_TRUE(PostWindowMessage(&r, 0xAE6F, 7, QVariant::fromValue(QPointer<QObject>(source))));
    EXPECT_TRUE(PostWindowMessage(&r, 0xAE6A, -1));
    EXPECT_TRUE(r.received.empty());
    // The source goes before delivery: the receiver sees none.
    delete source;
    QCoreApplication::sendPostedEvents(&r);
    ASSERT_EQ(r.received.size(), 2u);
    EXPECT_EQ(r.received[0].message, 0xAE6F);
    EXPECT_EQ(r.received[0].wParam, 7);
    EXPECT_EQ(r.received[0].lParam, nullptr);
    EXPECT_EQ(r.received[1].message, 0xAE6A);
    EXPECT_EQ(r.received[1].wParam, -1);
}

TEST(PostedMessage, RefusesNoTargetAndNumbersOutOfRange)
{
    Receiver r;
    EXPECT_FALSE(PostWindowMessage(nullptr, 0xAE6F));
    EXPECT_FALSE(PostWindowMessage(&r, -1));
    EXPECT_FALSE(PostWindowMessage(&r, QEvent::MaxUser));
    QCoreApplication::sendPostedEvents(&r);
    EXPECT_TRUE(r.received.empty());
}

TEST(PostedMessage, AReceiverFreedBeforeDeliveryGetsNothing)
{
    auto* r = new Receiver;
    PostWindowMessage(r, 0xAE65);
    delete r;
    // Qt drops the events queued for an object when it is destroyed; getting through this call
    // without a crash is the check.
    QCoreApplication::sendPostedEvents();
    SUCCEED();
}

} // namespace
