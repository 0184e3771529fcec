#include "platform/data/DataSet.h"
#include "platform/system/Memory.h"

#include <QtTest>

#include <cstring>
#include <malloc.h>
#include <thread>
#include <vector>

class TstMemory : public QObject {
    Q_OBJECT
private slots:
    void freedMemoryIsKeptUpToItsLimit_data();
    void freedMemoryIsKeptUpToItsLimit();
    void handedOverValuesAreFreedAsideInOrder();
    void largeTableClosesAndItsSharedValuesStay();
};

namespace {

// Free bytes the C library holds, after blocks of these sizes were written and freed (last
// first, as a report's pages go).
std::size_t keptAfter(std::size_t blocks, std::size_t blockSize, std::size_t bigBlock)
{
    malloc_trim(0);
    const std::size_t before = mallinfo2().fordblks;
    std::vector<char*> all;
    all.reserve(blocks + 1);
    for (std::size_t i = 0; i < blocks; ++i) {
        all.push_back(static_cast<char*>(std::malloc(blockSize)));
        std::memset(all.back(), 1, blockSize);
    }
    if (bigBlock) {
        all.push_back(static_cast<char*>(std::malloc(bigBlock)));
        std::memset(all.back(), 1, bigBlock);
    }
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        std::free(*it);
    const std::size_t after = mallinfo2().fordblks;
    return after > before ? after - before : 0;
}

constexpr std::size_t MB = 1024 * 1024;

} // namespace

void TstMemory::freedMemoryIsKeptUpToItsLimit_data()
{
    QTest::addColumn<int>("blocks");
    QTest::addColumn<int>("bigMb");
    QTest::addColumn<bool>("kept");
    // A product listing's pages: a thousand items lists of 40 KB, and its 8 MB row table.
    QTest::newRow("pages of a listing") << 1000 << 8 << true;
    // More than the limit goes back to the system.
    QTest::newRow("past the limit") << 4000 << 8 << false;
}

void TstMemory::freedMemoryIsKeptUpToItsLimit()
{
    QFETCH(int, blocks);
    QFETCH(int, bigMb);
    QFETCH(bool, kept);
    pf::keepFreedMemory();
    const std::size_t used = std::size_t(blocks) * 40 * 1024 + std::size_t(bigMb) * MB;
    const std::size_t k = keptAfter(std::size_t(blocks), 40 * 1024, std::size_t(bigMb) * MB);
    if (kept)
        QVERIFY2(k >= used, qPrintable(QStringLiteral("kept %1 of %2 bytes").arg(k).arg(used)));
    else
        QVERIFY2(k < pf::kKeptFreeMemory, qPrintable(QStringLiteral("kept %1 bytes").arg(k)));
}

namespace {
// Notes, when it goes, the thread it went on; a moved-from one notes nothing.
struct Marca {
    std::shared_ptr<std::vector<std::pair<int, std::thread::id>>> notas;
    int n = 0;
    Marca(std::shared_ptr<std::vector<std::pair<int, std::thread::id>>> v, int i) : notas(std::move(v)), n(i) {}
    Marca(Marca&&) = default;
    ~Marca()
    {
        if (notas)
            notas->push_back({n, std::this_thread::get_id()});
    }
};
} // namespace

void TstMemory::handedOverValuesAreFreedAsideInOrder()
{
    auto notas = std::make_shared<std::vector<std::pair<int, std::thread::id>>>();
    for (int i = 0; i < 3; ++i)
        pf::freeAside(Marca(notas, i));
    pf::waitFreed();
    QCOMPARE(int(notas->size()), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE((*notas)[size_t(i)].first, i);
        QVERIFY((*notas)[size_t(i)].second != std::this_thread::get_id());
    }
    QCOMPARE(notas.use_count(), 1L);
}

// A large table's rows go aside when it closes: what a caller kept of them stays whole, and the
// table opens again empty and takes new rows.
void TstMemory::largeTableClosesAndItsSharedValuesStay()
{
    pf::MemTable t;
    t.addField("CODIGO", pf::FieldType::String, 14);
    t.addField("NOME", pf::FieldType::String, 40);
    t.open();
    for (int i = 0; i < 5000; ++i) {
        t.append();
        t.fieldByName("CODIGO").setAsString(QString::number(i).rightJustified(6, QLatin1Char('0')));
        t.fieldByName("NOME").setAsString(QStringLiteral("PRODUTO DE NOME LONGO %1").arg(i));
        t.post();
    }
    const QVector<QVariant> guardada = t.rowValues(4321);
    t.close();
    t.open();
    QCOMPARE(t.recordCount(), 0);
    t.append();
    t.fieldByName("CODIGO").setAsString("X");
    t.post();
    QCOMPARE(t.recordCount(), 1);
    pf::waitFreed();
    QCOMPARE(guardada.value(0).toString(), QString("004321"));
    QCOMPARE(guardada.value(1).toString(), QString("PRODUTO DE NOME LONGO 4321"));
}

QTEST_APPLESS_MAIN(TstMemory)
#include "tst_memory.moc"
