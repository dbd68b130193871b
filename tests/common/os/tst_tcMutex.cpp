#include "common/os/tcMutex.h"

#include "common/os/OsTime.h"
#include "common/os/tcOsObject.h"
#include "common/os/tcPtrArray.h"
#include "common/os/tcThread.h"

#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

class tcIdleThread : public tcThread
{
public:
    tcIdleThread() : tcThread("idle", Normal, 0) {}

protected:
    void run() override
    {
        while (!stop_requested())
            os_sleep(1);
    }
};

// Place of the entry owned by `owner` in the registry list, -1 when it is not listed.
int32_t position_of(const void* owner)
{
    const tcPtrArray& list = tcOsObject::lock_list();
    int32_t position = -1;
    for (int32_t i = 0; i < list.get_count() && position < 0; ++i) {
        if (static_cast<const tcOsObject*>(list.get_at(i))->get_owner() == owner)
            position = i;
    }
    tcOsObject::unlock_list();
    return position;
}

} // namespace

class tst_tcMutex : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recursiveLockExcludesOtherThreads();
    void listingTexts();
    void serialsAndCounters();
    void registryByType_data();
    void registryByType();
    void listKeepsConstructionOrder();
    void listerHoldsOffRegistration();
    void registrationInsideListingReleasesList();
};

// Serials are process-wide, so the first ones can be seen only before anything else registers.
void tst_tcMutex::initTestCase()
{
    QCOMPARE(tcOsObject::get_list_mutex(), nullptr);
    QCOMPARE(tcOsObject::get_allocated(OsMutex), 0);
    tcMutex first;
    tcMutex second;
    QCOMPARE(first.get_serial(), 1);
    QCOMPARE(second.get_serial(), 2);

    // The first thread's own mutex comes next; the registry mutex follows it.
    tcIdleThread thread;
    QVERIFY(tcOsObject::get_list_mutex() != nullptr);
    QCOMPARE(tcOsObject::get_list_mutex()->get_serial(), 4);
    QVERIFY(position_of(tcOsObject::get_list_mutex()) > position_of(&thread));
}

void tst_tcMutex::recursiveLockExcludesOtherThreads()
{
    tcMutex mutex;
    QCOMPARE(mutex.unlock(), -1); // not held

    mutex.lock();
    mutex.lock();
    QCOMPARE(mutex.get_owner(), os_thread_id());

    std::atomic<bool> acquired{false};
    std::atomic<uint32_t> otherId{0};
    std::atomic<uint32_t> ownerSeenByOther{0};
    std::thread other([&] {
        otherId = os_thread_id();
        mutex.lock();
        ownerSeenByOther = mutex.get_owner();
        acquired = true;
        mutex.unlock();
    });
    os_sleep(50);
    const bool heldTwice = !acquired;
    const int innerUnlock = mutex.unlock();
    const uint32_t ownerAfterInnerUnlock = mutex.get_owner();
    os_sleep(50);
    const bool heldOnce = !acquired;
    const int outerUnlock = mutex.unlock();
    other.join();

    QVERIFY(heldTwice);
    QVERIFY(heldOnce);
    QCOMPARE(innerUnlock, 0);
    QCOMPARE(outerUnlock, 0);
    QCOMPARE(ownerAfterInnerUnlock, 0u); // diagnostic only: already cleared while still held
    QVERIFY(acquired);
    QCOMPARE(ownerSeenByOther.load(), otherId.load());
    QCOMPARE(mutex.get_owner(), 0u);
}

void tst_tcMutex::listingTexts()
{
    tcMutex mutex;
    const tcMutex& listed = mutex;
    QCOMPARE(listed.get_name(), std::to_string(mutex.get_serial()));
    QCOMPARE(listed.get_id(), std::string());
    QCOMPARE(listed.get_info(), std::string("owner: 0"));
    mutex.lock();
    QCOMPARE(listed.get_info(), "owner: " + std::to_string(os_thread_id()));
    QCOMPARE(mutex.unlock(), 0);
}

void tst_tcMutex::serialsAndCounters()
{
    const int32_t built = tcOsObject::get_allocated(OsMutex);
    const int32_t active = tcOsObject::count_active(OsMutex);
    {
        tcMutex a;
        tcMutex b;
        QCOMPARE(a.get_serial(), built + 1);
        QCOMPARE(b.get_serial(), built + 2);
        QCOMPARE(tcOsObject::count_active(OsMutex), active + 2);
    }
    QCOMPARE(tcOsObject::count_active(OsMutex), active);
    QCOMPARE(tcOsObject::get_allocated(OsMutex), built + 2);
}

void tst_tcMutex::registryByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<bool>("counted");

    QTest::newRow("thread") << int(OsThread) << QByteArray("Thread") << true;
    QTest::newRow("timer") << int(OsTimer) << QByteArray("Timer") << true;
    QTest::newRow("mutex") << int(OsMutex) << QByteArray("Mutex") << true;
    QTest::newRow("sem") << int(OsSem) << QByteArray("Sem") << true;
    QTest::newRow("mbx") << int(OsMbx) << QByteArray("Mbx") << true;
    QTest::newRow("code 5") << 5 << QByteArray() << false;
    QTest::newRow("negative code") << -1 << QByteArray() << false;
}

// Every type is listed and counted as active while it lives; only the known codes count as
// allocated, and that counter never falls.
void tst_tcMutex::registryByType()
{
    QFETCH(int, type);
    QFETCH(QByteArray, label);
    QFETCH(bool, counted);

    QCOMPARE(QByteArray(os_object_type_label(type)), label);
    int32_t built[kOsObjectTypeCount];
    for (int32_t t = 0; t < kOsObjectTypeCount; ++t)
        built[t] = tcOsObject::get_allocated(t);
    const int32_t active = tcOsObject::count_active(type);
    int owner = 0;
    {
        const tcOsObject entry(type, &owner);
        QCOMPARE(entry.get_owner(), static_cast<void*>(&owner));
        QCOMPARE(entry.get_type(), type);
        QCOMPARE(entry.get_serial(), counted ? built[type] + 1 : 0);
        QCOMPARE(tcOsObject::count_active(type), active + 1);
        QVERIFY(position_of(&owner) >= 0);
    }
    QCOMPARE(tcOsObject::count_active(type), active);
    QCOMPARE(position_of(&owner), -1);
    for (int32_t t = 0; t < kOsObjectTypeCount; ++t)
        QCOMPARE(tcOsObject::get_allocated(t), built[t] + (counted && t == type ? 1 : 0));
}

void tst_tcMutex::listKeepsConstructionOrder()
{
    auto a = std::make_unique<tcMutex>();
    auto b = std::make_unique<tcMutex>();
    auto c = std::make_unique<tcMutex>();
    const int32_t at = position_of(a.get());
    QVERIFY(at >= 0);
    QCOMPARE(position_of(b.get()), at + 1);
    QCOMPARE(position_of(c.get()), at + 2);

    b.reset();
    QCOMPARE(position_of(a.get()), at);
    QCOMPARE(position_of(c.get()), at + 1);
}

// While a lister holds the list, another thread's new object waits to enter it.
void tst_tcMutex::listerHoldsOffRegistration()
{
    const tcPtrArray& list = tcOsObject::lock_list();
    const int32_t count = list.get_count();
    std::atomic<bool> built{false};
    std::thread other([&built] {
        const tcMutex mutex;
        built = true;
    });
    os_sleep(50);
    const bool heldOff = !built;
    const bool still = list.get_count() == count;
    tcOsObject::unlock_list();
    other.join();

    QVERIFY(heldOff);
    QVERIFY(still);
    QVERIFY(built);
}

// A lister that builds or destroys an object itself (a nested take of the recursive registry
// mutex) must still leave the registry free after unlock_list.
void tst_tcMutex::registrationInsideListingReleasesList()
{
    tcOsObject::lock_list();
    {
        const tcMutex nested;
    }
    tcOsObject::unlock_list();

    // Should the registry stay held, the helper blocks for good; it is detached so the test can
    // fail rather than hang, and shares its flag so that nothing it touches goes away.
    const auto built = std::make_shared<std::atomic<bool>>(false);
    std::thread([built] {
        const tcMutex mutex;
        built->store(true);
    }).detach();
    QTRY_VERIFY_WITH_TIMEOUT(built->load(), 2000);
}

QTEST_GUILESS_MAIN(tst_tcMutex)
#include "tst_tcMutex.moc"
