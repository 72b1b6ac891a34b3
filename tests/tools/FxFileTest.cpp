/*
 * Checks writeFxFile and parseFxFile against each other and against bytes laid out by hand.
 * Helpers build FxFile values in memory; the tests write them to a string, then look at known
 * offsets, parse the string back, or damage it and search the exception for the reason. Numbers
 * lie high byte first, which putU32 and getU32 follow.
 */
#include "tools/FxFile.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

constexpr int32_t ourId = fourCharCode("Vk3r");

// Overwrites four bytes in place, so the string must already reach at + 4.
void putU32(std::string& data, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        data[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

uint32_t getU32(const std::string& data, std::size_t at)
{
    uint32_t v = 0;
    // Where char is signed, a byte of 0xFF would without the cast widen to -1 and set every higher
    // bit.
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(data[at + i]);
    return v;
}

// byteSize made consistent with the data again after an edit.
std::string resized(std::string data)
{
    // The size at offset 4 leaves out the magic and itself, hence the 8. Once it is right, a
    // shortened file passes the length check and reaches the later one under test.
    putU32(data, 4, static_cast<uint32_t>(data.size() - 8));
    return data;
}

FxFile programChunk(const std::string& chunk)
{
    FxFile f;
    f.kind = FxFile::Kind::ProgramChunk;
    f.pluginId = ourId;
    f.count = 31;
    f.programName = "P";
    f.chunk = chunk;
    return f;
}

// Programs differ in name and value (0, 0.25, 0.5 for three), so swapped ones would show. The last
// is current.
FxFile floatBank(int programs, int params)
{
    FxFile f;
    f.kind = FxFile::Kind::BankFloats;
    f.version = 2;
    f.currentProgram = programs - 1;
    f.pluginId = ourId;
    for (int p = 0; p < programs; ++p)
        f.programs.push_back({"prog" + std::to_string(p), std::vector<float>(static_cast<std::size_t>(params), 0.25f * p)});
    return f;
}

} // namespace

TEST(FxFile, ProgramChunkHasTheHostsByteLayout)
{
    const std::string bytes = writeFxFile(programChunk(std::string("ab\0", 3)));
    // The lengths are given because the literals hold zero bytes. They are split after \x37 and
    // \x03 because F and a would be read as further hex digits. 0x37 is 55: 28 bytes of fixed
    // fields, 28 of name, 4 of chunk size and 3 of chunk make 63, less 8.
    std::string expected("CcnK\0\0\0\x37" "FPCh\0\0\0\x01" "Vk3r\0\0\0\x01\0\0\0\x1f" "P", 29);
    expected.append(27, '\0');
    expected.append(std::string("\0\0\0\x03" "ab\0", 7));
    EXPECT_EQ(bytes, expected);
}

TEST(FxFile, BankChunkCarriesCurrentProgramInVersion2)
{
    FxFile f;
    f.kind = FxFile::Kind::BankChunk;
    f.version = 2;
    f.pluginId = ourId;
    f.count = 3;
    f.currentProgram = 2;
    f.chunk = "bank text";
    const std::string bytes = writeFxFile(f);
    ASSERT_EQ(bytes.size(), 160u + 9u);
    EXPECT_EQ(bytes.substr(8, 4), "FBCh");
    EXPECT_EQ(getU32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(getU32(bytes, 24), 3u);
    EXPECT_EQ(getU32(bytes, 28), 2u);
    EXPECT_EQ(getU32(bytes, 156), 9u);
    EXPECT_EQ(bytes.substr(160), "bank text");
}

TEST(FxFile, EveryKindReadsBackWhatWasWritten)
{
    FxFile floats;
    floats.kind = FxFile::Kind::ProgramFloats;
    floats.pluginId = ourId;
    floats.programName = "float program";
    floats.values = {0.0f, 0.5f, 1.0f, 0.123456789f};

    FxFile bankChunk = programChunk("presetList\n\tPreset");
    bankChunk.kind = FxFile::Kind::BankChunk;
    bankChunk.version = 1;

    for (const FxFile& f : {programChunk("chunk"), floats, bankChunk, floatBank(3, 31)}) {
        const FxFile back = parseFxFile(writeFxFile(f));
        EXPECT_EQ(back.kind, f.kind);
        EXPECT_EQ(back.pluginId, ourId);
        EXPECT_EQ(back.chunk, f.chunk);
        EXPECT_EQ(back.values, f.values);
        // Version 1 keeps no current program, so it reads back as 0; floatBank(3, 31) is version 2
        // and must return 2.
        EXPECT_EQ(back.currentProgram, f.version >= 2 ? f.currentProgram : 0);
        ASSERT_EQ(back.programs.size(), f.programs.size());
        for (std::size_t i = 0; i < f.programs.size(); ++i) {
            EXPECT_EQ(back.programs[i].name, f.programs[i].name);
            EXPECT_EQ(back.programs[i].values, f.programs[i].values);
        }
        // bankChunk still carries the "P" from programChunk, so names are compared for single
        // programs only.
        if (!f.isBank()) {
            EXPECT_EQ(back.programName, f.programName);
        }
    }
}

TEST(FxFile, ProgramNamesAreCutToFitTheirField)
{
    FxFile f = programChunk("x");
    // The field is 28 bytes and its last one stays zero, so 27 of the 40 letters survive.
    f.programName = std::string(40, 'n');
    const FxFile back = parseFxFile(writeFxFile(f));
    EXPECT_EQ(back.programName, std::string(27, 'n'));
}

TEST(FxFile, DamagedFilesAreRefusedWithTheReason)
{
    const std::string good = writeFxFile(programChunk("chunk text"));
    const std::string goodBank = writeFxFile(floatBank(2, 3));
    FxFile floats;
    floats.kind = FxFile::Kind::ProgramFloats;
    floats.pluginId = ourId;
    floats.values = std::vector<float>(31, 0.5f);
    const std::string goodFloats = writeFxFile(floats);

    // A float bank's programs start after its 156-byte header.
    auto edited = [](std::string data, std::size_t at, uint32_t v) {
        putU32(data, at, v);
        return data;
    };
    struct Case
    {
        const char* what;
        std::string data;
        const char* message;
    };
    // good is 70 bytes, 60 before the chunk and 10 in it, so it declares 62; three fewer leave 59,
    // two more make 64. Edits of one field keep the length and so get past that check. In goodBank
    // the first program starts at 156, with its size at +4 and its kind at +8.
    const Case cases[] = {
        {"empty", "", "too short"},
        {"only the magic", "CcnK", "too short"},
        {"another container", "RIFF" + good.substr(4), "does not begin with 'CcnK'"},
        {"cut short", good.substr(0, good.size() - 3), "declares 62 bytes but only 59 bytes follow"},
        {"extra bytes", good + "zz", "declares 62 bytes but 64 bytes follow"},
        {"header cut inside the name", resized(good.substr(0, 40)), "ends inside the program name"},
        {"chunk size too large", edited(good, 56, 11), "chunk size 11 bytes does not match the 10 bytes"},
        {"unknown kind", edited(good, 8, static_cast<uint32_t>(fourCharCode("ABCD"))), "unknown kind 'ABCD'"},
        {"negative count", edited(good, 24, 0xFFFFFFFFu), "negative parameter count"},
        {"floats missing", resized(goodFloats.substr(0, goodFloats.size() - 4)), "31 parameters need 124 bytes"},
        {"bank short of a program", edited(goodBank, 24, 3), "holds 2 of its 3 programs"},
        {"bank program of another kind", edited(goodBank, 156 + 8, static_cast<uint32_t>(fourCharCode("FPCh"))),
         "is not a float program"},
        {"bank program overrunning", edited(goodBank, 156 + 4, 1000), "program 1 of the bank declares 1000 bytes"},
    };
    for (const Case& c : cases) {
        try {
            parseFxFile(c.data);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(FxFile, IdsShowAsTextOrHex)
{
    EXPECT_EQ(fourCharText(ourId), "Vk3r");
    EXPECT_EQ(fourCharText(0x01020304), "0x01020304");
}
