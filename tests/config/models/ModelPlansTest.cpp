/*
 * Checks the transfer plans that say how a logger's configuration image goes to and from the
 * device: which bytes go to which register or memory address, in what order and under which
 * section bit. Hand-typed tables are compared step by step with the plan that PlanForLoggerType
 * returns for a numeric logger type. Further tests work from the plan itself: they collect the
 * bytes sent, select steps by mask, find the sections in which two images differ, and turn steps
 * into register words and back. The tests change no shared state, so they can run in any order.
 */
#include <QByteArray>

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "ModelPlans.h"

namespace model_plans_test {

namespace {

// One expected write: image bytes first..last to register reg (words = (last - first + 1) / 2),
// or, with first == -1, the constant 1 to register reg.
struct TWrite {
    int First;
    int Last;
    quint32 Reg;
    // Section mask bit that selects this write. It stays 0 in the rows of models whose writes are
    // not chosen by section, and the test expects the plan's MaskBit to be 0 there too.
    quint32 Bit = 0;
};

struct TPlanRow {
    const char* Name;
    qint32 Type;
    const char* Model;
    quint32 Size;
    quint32 Base;
    std::vector<TWrite> Writes;
    std::vector<quint32> ReadWords;  // register counts of the reads, in order
    // Can be less than Size: the Quendal FX image has 812 bytes, but its reads of 200 and 100
    // words fill only the first 600.
    quint32 MirroredBytes;          // bytes of the image that mirror registers
};

// The writers' tables, written out from the device documentation rather than from the plan code.
const std::vector<TPlanRow>& FixedPlans()
{
    // Each image row obeys register = Base + First / 2. For K6, bytes 96-423 go to 1920 + 48 =
    // 1968 as 164 words. Rows stand in sending order, which is not always ascending: K4 sends
    // bytes 2-7 after the four larger blocks, and the test compares by index, so sorting a row
    // would break it.
    static const std::vector<TPlanRow> rows = {
        {"K6", 5, "Tamrix K6", 1280, 1920,
         {{2, 95, 1921}, {96, 423, 1968}, {424, 751, 2132}, {752, 1079, 2296}, {1080, 1121, 2460},
          {1158, 1279, 2499}, {-1, -1, 141}},
         {200, 200, 200, 40}, 1280},
        {"K4", 8, "Tamrix K4", 768, 768,
         {{8, 171, 772}, {172, 335, 854}, {336, 499, 936}, {500, 663, 1018}, {2, 7, 769}, {664, 683, 1100},
          {722, 755, 1129}, {-1, -1, 141}},
         {200, 184}, 768},
        {"Brellow", 11, "Brellow", 1280, 1920,
         {{0, 19, 1920}, {22, 169, 1931}, {170, 259, 2005}, {260, 587, 2050}, {588, 915, 2214}, {934, 943, 2387},
          {944, 1279, 2392}, {-1, -1, 141}},
         {200, 200, 200, 40}, 1280},
        {"Quendal FX", 15, "Quendal FX", 812, 850,
         {{0, 31, 850}, {32, 55, 866}, {56, 255, 878}, {256, 455, 978}, {456, 551, 1078}, {552, 599, 1126}},
         {200, 100}, 600},
        {"Brellow FX", 14, "Brellow FX", 1616, 1960,
         {{0, 43, 1960, 0x01}, {44, 363, 1982, 0x08}, {364, 603, 2142, 0x10}, {604, 851, 2262, 0x20},
          {852, 971, 2386, 0x40}, {972, 1171, 2446, 0x02}, {1172, 1571, 2546, 0x80}, {1572, 1615, 2746, 0x04}},
         {200, 200, 200, 200, 8}, 1616},
        {"K4 FX", 12, "Tamrix K4FX", 812, 850,
         {{0, 31, 850, 0x1}, {32, 55, 866, 0x2}, {56, 127, 878, 0x4}, {128, 199, 914, 0x8}, {200, 271, 950, 0x10},
          {272, 343, 986, 0x20}, {344, 415, 1022, 0x40}, {416, 487, 1058, 0x80}, {488, 495, 1094, 0x100},
          {496, 591, 1098, 0x200}, {592, 783, 1146, 0x400}, {784, 811, 1242, 0x800}},
         {200, 200, 6}, 812},
    };
    return rows;
}

// Lists the First of each step that the mask selects, in plan order. Constant steps are listed as
// well, with whatever First they hold, so a plan ending in a constant write adds one more number
// to the result.
std::vector<quint32> SelectedFirstBytes(const TImagePlan& plan, quint32 mask)
{
    std::vector<quint32> out;
    for (const TPlanStep& s : plan.Write) {
        if (StepSelected(s, mask, plan.UsesMask))
            out.push_back(s.First);
    }
    return out;
}

// Image bytes that some write step sends.
std::set<quint32> SentBytes(const TImagePlan& plan)
{
    // The set doubles as an overlap check: insert reports false for a byte that an earlier step
    // already sent. Steps with another source are skipped, because their data does not come from
    // the image and their offsets would be mistaken for image bytes.
    std::set<quint32> sent;
    for (const TPlanStep& s : plan.Write) {
        if (s.Source == TPlanSource::Image) {
            for (quint32 b = s.First; b < s.First + s.Length; ++b)
                EXPECT_TRUE(sent.insert(b).second) << "byte " << b << " sent twice";
        }
    }
    return sent;
}

} // namespace

TEST(ModelPlansTest, FixedModelsMatchTheirWriteAndReadTables)
{
    for (const TPlanRow& row : FixedPlans()) {
        SCOPED_TRACE(row.Name);
        const TImagePlan* plan = PlanForLoggerType(row.Type);
        // The pointer is null for a type without a plan, so the test has to stop here before it is
        // dereferenced. The same holds for the other ASSERT_NE checks on a plan.
        ASSERT_NE(plan, nullptr);
        EXPECT_STREQ(plan->ModelName, row.Model);
        EXPECT_EQ(plan->ImageSize, row.Size);
        EXPECT_EQ(plan->BaseRegister, row.Base);

        // Sizes must agree before the loop indexes both lists with the same i.
        ASSERT_EQ(plan->Write.size(), row.Writes.size());
        for (std::size_t i = 0; i < row.Writes.size(); ++i) {
            SCOPED_TRACE(i);
            const TPlanStep& s = plan->Write[i];
            const TWrite& w = row.Writes[i];
            EXPECT_EQ(s.Space, TPlanSpace::Registers);
            EXPECT_EQ(s.Address, w.Reg);
            EXPECT_EQ(s.MaskBit, w.Bit);
            // A negative First marks the constant write: one word of value 1 that takes nothing
            // from the image, so the byte range and the address rule are not checked for it.
            if (w.First < 0) {
                EXPECT_EQ(s.Source, TPlanSource::Constant);
                EXPECT_EQ(s.Value, 1);
                EXPECT_EQ(s.Words(), 1u);
            } else {
                EXPECT_EQ(s.Source, TPlanSource::Image);
                EXPECT_EQ(s.First, quint32(w.First));
                EXPECT_EQ(s.Length, quint32(w.Last - w.First + 1));
                // Checks the plan against its own base as well as against the table, so a wrong
                // register typed into both would still fail.
                EXPECT_EQ(s.Address, plan->BaseRegister + s.First / 2);
            }
        }

        // The read zeroes the image, then fills the mirrored bytes once each, in order, 200 words at most.
        ASSERT_EQ(plan->Read.size(), row.ReadWords.size());
        // First byte not yet covered by a read. Comparing it with each step's First rules out gaps
        // and overlaps. For K6 it runs 0, 400, 800, 1200 and ends at 1280.
        quint32 next = 0;
        for (std::size_t i = 0; i < plan->Read.size(); ++i) {
            const TPlanStep& s = plan->Read[i];
            EXPECT_EQ(s.Words(), row.ReadWords[i]);
            EXPECT_EQ(s.First, next);
            EXPECT_EQ(s.Address, plan->BaseRegister + s.First / 2);
            next += s.Length;
        }
        EXPECT_EQ(next, row.MirroredBytes);
    }
}

TEST(ModelPlansTest, BytesNeverSentAreExactlyTheDocumentedRanges)
{
    struct Row {
        const char* Name;
        qint32 Type;
        std::vector<std::pair<quint32, quint32>> Unsent;  // inclusive ranges
    };
    // Each K9X sensor record is 400 bytes from byte 2000 on, and its bytes 80-159 are not sent.
    // The first sensor gives 2080-2159, the twentieth 9680-9759.
    std::vector<std::pair<quint32, quint32>> k9xUnsent = {{20, 21}, {28, 99}};
    for (quint32 s = 0; s < 20; ++s)
        k9xUnsent.push_back({2000 + 400 * s + 80, 2000 + 400 * s + 159});
    const Row rows[] = {
        {"K6", 5, {{0, 1}, {1122, 1157}}},
        {"K4", 8, {{0, 1}, {684, 721}, {756, 767}}},
        {"Brellow", 11, {{20, 21}, {916, 933}}},
        {"Quendal FX", 15, {{600, 811}}},
        {"Brellow FX", 14, {}},
        {"K4 FX", 12, {}},
        {"K9X", 10, k9xUnsent},
        {"K9FX", 13, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const TImagePlan* plan = PlanForLoggerType(row.Type);
        ASSERT_NE(plan, nullptr);
        const std::set<quint32> sent = SentBytes(*plan);
        std::set<quint32> expectedUnsent;
        for (const auto& [a, b] : row.Unsent) {
            for (quint32 x = a; x <= b; ++x)
                expectedUnsent.insert(x);
        }
        // The two flags must differ for each byte: it is either sent or listed as unsent. A byte
        // that is both, or neither, fails and is named.
        for (quint32 b = 0; b < plan->ImageSize; ++b)
            EXPECT_NE(sent.count(b) == 1, expectedUnsent.count(b) == 1) << "byte " << b;
    }
}

// The mask only selects; the order comes from the plan's Write list. For Brellow FX, 0x06 picks
// the steps with bits 0x02 and 0x04, which start at bytes 972 and 1572.
TEST(ModelPlansTest, SectionMaskChoosesStepsInTheWritersOrder)
{
    struct Row {
        const char* Name;
        qint32 Type;
        quint32 Mask;
        std::vector<quint32> FirstBytes;
    };
    // Bits above a plan's own, such as 0xFFFFFF00 on the eight-section Brellow FX, select nothing.
    // K4 does not use a mask, so even mask 0 yields its eight steps; the closing 0 in that row is
    // the First of the constant write.
    const Row rows[] = {
        {"Brellow FX 0x06: bit 1 before bit 2", 14, 0x06, {972, 1572}},
        {"Brellow FX nothing", 14, 0, {}},
        {"Brellow FX undefined bits ignored", 14, 0xFFFFFF00, {}},
        {"K4 FX sensor 3 only", 12, 0x10, {200}},
        {"K4 FX all twelve", 12, 0xFFF, {0, 32, 56, 128, 200, 272, 344, 416, 488, 496, 592, 784}},
        {"K9FX bit 1 goes alone", 13, 0x2, {400}},
        {"K9FX bits 0 and 1: bit 1 last", 13, 0x3, {0, 400}},
        {"K4 ignores a mask", 8, 0, {8, 172, 336, 500, 2, 664, 722, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const TImagePlan* plan = PlanForLoggerType(row.Type);
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(SelectedFirstBytes(*plan, row.Mask), row.FirstBytes);
    }
}

TEST(ModelPlansTest, K9FXShowsEveryProgressTextAndPutsTablesInMemory)
{
    const TImagePlan* plan = PlanForLoggerType(13);
    ASSERT_NE(plan, nullptr);
    // NoteArg values gathered in write order. Comparing whole vectors afterwards catches a
    // missing, repeated or misplaced progress text.
    std::vector<qint32> sensors, alarms, table1, table2;
    int samplerSteps = 0;
    for (const TPlanStep& s : plan->Write) {
        switch (s.Note) {
        case TPlanNote::Sensor: sensors.push_back(s.NoteArg); break;
        case TPlanNote::Alarm: alarms.push_back(s.NoteArg); break;
        case TPlanNote::LookupTable1:
            table1.push_back(s.NoteArg);
            EXPECT_EQ(s.NoteTotal, 2000);
            EXPECT_EQ(s.Space, TPlanSpace::Memory);
            // NoteArg is the byte offset within the table, and the memory address advances by the
            // same amount as the image offset, not by half of it as register addresses do. Table 2
            // follows directly: 0x7000 is 28672, and 28672 + 2000 = 30672, just as 7400 + 2000 =
            // 9400 in the image.
            EXPECT_EQ(s.Address, 0x7000u + quint32(s.NoteArg));
            EXPECT_EQ(s.First, 7400u + quint32(s.NoteArg));
            break;
        case TPlanNote::LookupTable2:
            table2.push_back(s.NoteArg);
            EXPECT_EQ(s.Address, 30672u + quint32(s.NoteArg));
            EXPECT_EQ(s.First, 9400u + quint32(s.NoteArg));
            break;
        default: break;
        }
        // The sampler block is kept apart from the image. Its 70 words are 140 bytes, the size
        // used for the sampler copies in the changed-section test.
        if (s.Source == TPlanSource::SamplerBlock) {
            ++samplerSteps;
            EXPECT_EQ(s.Condition, TPlanCondition::SamplerPresent);
            EXPECT_EQ(s.MaskBit, 1u << 21);
            EXPECT_EQ(s.Address, 9900u);
            EXPECT_EQ(s.Words(), 70u);
        }
    }
    EXPECT_EQ(sensors, (std::vector<qint32>{1, 3, 5, 7, 9, 11, 13, 15, 17, 19}));
    EXPECT_EQ(alarms, (std::vector<qint32>{1, 21}));
    const std::vector<qint32> offsets = {0, 200, 400, 600, 800, 1000, 1200, 1400, 1600, 1800};
    EXPECT_EQ(table1, offsets);
    EXPECT_EQ(table2, offsets);
    EXPECT_EQ(samplerSteps, 1);
    // The section starting at byte 400 closes the plan, which is why mask 0x3 sends byte 0 first
    // and byte 400 last.
    EXPECT_EQ(plan->Write.back().First, 400u);
    EXPECT_EQ(plan->Write.back().Address, 3200u);

    // The reader brings back the register part, both tables and, with a sampler, the sampler block.
    quint32 registerBytes = 0, memoryBytes = 0, samplerReads = 0;
    for (const TPlanStep& s : plan->Read) {
        EXPECT_LE(s.Words(), kMaxReadWords);
        // Tested before the space, so that the sampler's bytes do not count towards the image
        // totals. Those totals are 7400 + 4000 = 11400, which puts the last byte of table 2 at
        // 11399.
        if (s.Source == TPlanSource::SamplerBlock)
            ++samplerReads;
        else if (s.Space == TPlanSpace::Registers)
            registerBytes += s.Length;
        else
            memoryBytes += s.Length;
    }
    EXPECT_EQ(registerBytes, 7400u);
    EXPECT_EQ(memoryBytes, 4000u);
    EXPECT_EQ(samplerReads, 1u);
}

TEST(ModelPlansTest, K9XSendsSensorsInTwoPartsAndTheLookupBlockInThirteenPieces)
{
    const TImagePlan* plan = PlanForLoggerType(10);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->LookupBlockSize, 2560u);
    // Pointers into the plan's own step list, which stays unchanged while they are used.
    std::vector<const TPlanStep*> pieces;
    int sensorTexts = 0;
    for (const TPlanStep& s : plan->Write) {
        if (s.Source == TPlanSource::LookupBlock)
            pieces.push_back(&s);
        if (s.Note == TPlanNote::Sensor) {
            ++sensorTexts;
            // NoteArg counts sensors from 1, so sensor 3 starts at 2000 + 800 = 2800. The note
            // sits on the first part of a record, 40 words or bytes 0-79, and so appears once per
            // sensor although the record goes out in two parts.
            EXPECT_EQ(s.First, 2000u + 400u * quint32(s.NoteArg - 1));
            EXPECT_EQ(s.Words(), 40u);
        }
    }
    EXPECT_EQ(sensorTexts, 20);
    ASSERT_EQ(pieces.size(), 13u);
    // 2560 bytes make twelve pieces of 200 and a last one of 160 at offset 2400. That offset is
    // also the piece's progress value, out of 2560.
    EXPECT_EQ(pieces.back()->Address, 0x7400u + 2400u);
    EXPECT_EQ(pieces.back()->Length, 160u);
    EXPECT_EQ(pieces.back()->NoteArg, 2400);
    EXPECT_EQ(pieces.back()->NoteTotal, 2560);
}

TEST(ModelPlansTest, OnlyRegisterImageModelsHavePlans)
{
    for (const qint32 type : {5, 8, 10, 11, 12, 13, 14, 15}) {
        const TImagePlan* plan = PlanForLoggerType(type);
        ASSERT_NE(plan, nullptr) << type;
        EXPECT_EQ(plan->LoggerType, type);
        // Register steps are limited in words, memory steps in bytes, so the limit to apply
        // depends on the step's space.
        for (const TPlanStep& s : plan->Write) {
            if (s.Space == TPlanSpace::Registers)
                EXPECT_LE(s.Words(), kMaxWriteWords);
            else
                EXPECT_LE(s.Length, kMaxMemoryPiece);
        }
    }
    for (const qint32 type : {-1, 0, 6, 7, 9, 16, 17, 18, 19, 20})
        EXPECT_EQ(PlanForLoggerType(type), nullptr) << type;
    // Together with the eight types found above, this shows that no plan exists under a type the
    // lists do not mention.
    EXPECT_EQ(AllImagePlans().size(), 8u);
}

// A differing byte sets the bit of the section that contains it. In the short-copy case, 1000
// bytes cannot hold the Brellow FX sections 972-1171, 1172-1571 and 1572-1615, so 0x02 + 0x80 +
// 0x04 = 0x86.
TEST(ModelPlansTest, ChangedSectionsFollowTheBytesThatDiffer)
{
    struct Row {
        const char* Name;
        qint32 Type;
        std::vector<quint32> ChangedBytes;
        quint32 Mask;
    };
    // Several rows sit on section edges: byte 971 ends the section of bit 0x40 and byte 972 begins
    // that of 0x02. Bytes 0 and 811 lie in the first and last K4 FX sections, giving 0x001 + 0x800
    // = 0x801.
    const Row rows[] = {
        {"nothing changed", 12, {}, 0},
        {"K4 FX digital output mode", 12, {786}, 0x800},
        {"K4 FX stamp alone", 12, {810}, 0x800},
        {"K4 FX sensor 3 name", 12, {208}, 0x10},
        {"K4 FX SDI-12 device 2 name", 12, {670}, 0x400},
        {"K4 FX both ends", 12, {0, 811}, 0x801},
        {"Brellow FX last alarm byte", 14, {971}, 0x40},
        {"Brellow FX user value", 14, {972}, 0x02},
        {"K9FX lookup table 2 last byte", 13, {11399}, 1u << 20},
        {"K9FX general 400-799", 13, {400}, 0x2},
        {"K9FX sensor 20", 13, {6599}, 1u << 16},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const TImagePlan* plan = PlanForLoggerType(row.Type);
        ASSERT_NE(plan, nullptr);
        QByteArray a(int(plan->ImageSize), '\0');
        QByteArray b = a;
        for (const quint32 at : row.ChangedBytes)
            b[int(at)] = 1;
        EXPECT_EQ(ChangedSectionMask(*plan, a, b), row.Mask);
    }

    // Needs no null check of its own: the loop above has already stopped the test if type 13 has
    // no plan.
    const TImagePlan* k9fx = PlanForLoggerType(13);
    const QByteArray image(int(k9fx->ImageSize), '\0');
    const QByteArray sampler(140, '\0');
    QByteArray otherSampler = sampler;
    otherSampler[139] = 1;
    EXPECT_EQ(ChangedSectionMask(*k9fx, image, image, sampler, otherSampler), 1u << 21);
    // A copy too short to hold a section counts that section as changed.
    EXPECT_EQ(ChangedSectionMask(*PlanForLoggerType(14), image.left(1616), image.left(1000)), 0x86u);
    // An empty sampler copy is treated like one that is too short, so the sampler bit is set
    // although no byte could be compared.
    EXPECT_EQ(ChangedSectionMask(*k9fx, image, image, sampler, {}), 1u << 21);
}

// The bytes the logger holds that a model's send never carries, as its
// plan's notes list them; a model whose every byte read goes back has none
// (the Quendal FX's bytes 600-811 are the program's alone: never read).
TEST(ModelPlansTest, TheBytesNoSendCarriesAreEachModelsProgramOnlyBytes)
{
    using TRuns = QList<std::pair<quint32, quint32>>;
    // Runs here are first byte and length, unlike the inclusive ranges of the earlier test: {28,
    // 72} means bytes 28-99.
    TRuns k9x{{20, 2}, {28, 72}};
    for (quint32 sensor = 0; sensor < 20; ++sensor)
        k9x.append({2000 + 400 * sensor + 80, 80});
    const struct {
        const char* Name;
        qint32 Type;
        TRuns Runs;
    } rows[] = {
        {"K6", 5, {{0, 2}, {1122, 36}}},
        {"K4", 8, {{0, 2}, {684, 38}, {756, 12}}},
        {"Brellow", 11, {{20, 2}, {916, 18}}},
        {"K9X", 10, k9x},
        {"K4 FX", 12, {}},
        {"K9 FX", 13, {}},
        {"Brellow FX", 14, {}},
        {"Quendal FX", 15, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const TImagePlan* plan = PlanForLoggerType(row.Type);
        ASSERT_NE(plan, nullptr);
        // Compares whole lists, so the runs must come in ascending order with neighbouring bytes
        // joined into one run.
        EXPECT_EQ(ImageBytesNeverWritten(*plan), row.Runs);
    }
}

TEST(ModelPlansTest, StepWordsAreLittleEndianAndStayInsideTheirBlock)
{
    const TImagePlan* brellow = PlanForLoggerType(11);
    ASSERT_NE(brellow, nullptr);
    QByteArray image(int(brellow->ImageSize), '\0');
    // The lower byte of a pair becomes the low half of the word: 'A' 0x41 and 'B' 0x42 give
    // 0x4241. Byte 19 is the high half of word 9, so 'Z' gives 0x5A00.
    image[0] = 'A';
    image[1] = 'B';
    image[19] = 'Z';

    const TPlanStep& name = brellow->Write[0];
    const QList<quint16> words = StepWords(name, image);
    ASSERT_EQ(words.size(), 10);
    EXPECT_EQ(words[0], 0x4241);
    EXPECT_EQ(words[9], 0x5A00);
    EXPECT_EQ(StepWords(brellow->Write.back(), image), QList<quint16>{1});
    // Write[6] covers bytes 944-1279, past the end of a 1000-byte image. The result is an empty
    // list, not the words that would still fit.
    EXPECT_TRUE(StepWords(brellow->Write[6], image.left(1000)).isEmpty());

    // A read puts each word back at the bytes its register mirrors.
    QByteArray copy(int(brellow->ImageSize), '\0');
    const TPlanStep& part = brellow->Read[0];
    // Must hold exactly the step's 200 words, because a list of another length is refused, as the
    // call with 199 words shows.
    QList<quint16> read(qsizetype(part.Words()), 0);
    read[0] = 0x4241;
    read[9] = 0x5A00;
    ASSERT_TRUE(StoreStepWords(copy, part, read));
    EXPECT_EQ(copy.left(20), image.left(20));

    // Taken after the good store, to show that a refused store leaves the block as it was and does
    // not write part of the words.
    const QByteArray before = copy;
    EXPECT_FALSE(StoreStepWords(copy, part, read.mid(1)));
    QByteArray shortBlock(100, '\0');
    EXPECT_FALSE(StoreStepWords(shortBlock, part, read));
    EXPECT_EQ(copy, before);
}

} // namespace model_plans_test
