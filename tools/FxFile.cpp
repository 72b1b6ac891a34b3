/*
 * Converts between the bytes of a VST 2 preset file and an FxFile. Reading goes through Reader, a
 * cursor that refuses to pass its end: parseFxFile checks the outer record, reads the common
 * header, then branches on the magic to a chunk, to floats or to nested programs. Sizes must add
 * up exactly, and a mismatch throws std::runtime_error. Writing appends fields to one string,
 * leaving each byteSize at 0 until patchByteSize can compute it from the finished record.
 */
#include "tools/FxFile.h"

#include <cstring>
#include <stdexcept>

namespace {

constexpr int32_t chunkMagic = fourCharCode("CcnK");
constexpr int32_t programChunkMagic = fourCharCode("FPCh");
constexpr int32_t programFloatsMagic = fourCharCode("FxCk");
constexpr int32_t bankChunkMagic = fourCharCode("FBCh");
constexpr int32_t bankFloatsMagic = fourCharCode("FxBk");

constexpr std::size_t programNameSize = 28;
constexpr std::size_t bankReservedSize = 128;

// A big-endian cursor over the part of data from begin to end. It keeps a reference, so the string
// must outlive it. The what texts name the field being read and end up in the message when the
// data runs out.
class Reader
{
public:
    Reader(const std::string& data, std::size_t begin, std::size_t end) : data(data), pos(begin), end(end) {}

    // Relies on pos never exceeding end, since the unsigned difference would wrap; the reading
    // methods keep this by calling need before they advance.
    std::size_t left() const { return end - pos; }
    std::size_t position() const { return pos; }

    void need(std::size_t n, const char* what) const
    {
        if (left() < n)
            throw std::runtime_error(std::string("truncated: the file ends inside ") + what);
    }

    uint32_t u32(const char* what)
    {
        need(4, what);
        uint32_t v = 0;
        // The cast to unsigned char matters where char is signed: a byte such as 0xFF would
        // otherwise extend to 0xFFFFFFFF and overwrite the bytes already gathered.
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(data[pos++]);
        return v;
    }

    int32_t i32(const char* what) { return static_cast<int32_t>(u32(what)); }

    float f32(const char* what)
    {
        const uint32_t bits = u32(what);
        float f;
        // Copies the bit pattern; a cast from uint32_t to float would convert the numeric value
        // instead.
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

    std::string bytes(std::size_t n, const char* what)
    {
        need(n, what);
        std::string s = data.substr(pos, n);
        pos += n;
        return s;
    }

    // A zero-padded text field.
    std::string text(std::size_t n, const char* what)
    {
        // All n bytes are consumed even when the text is shorter, so the cursor lands on the next
        // field whatever follows the first zero.
        std::string s = bytes(n, what);
        const std::size_t zero = s.find('\0');
        if (zero != std::string::npos)
            s.resize(zero);
        return s;
    }

private:
    const std::string& data;
    std::size_t pos;
    std::size_t end;
};

void putU32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void putI32(std::string& out, int32_t v)
{
    putU32(out, static_cast<uint32_t>(v));
}

void putF32(std::string& out, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    putU32(out, bits);
}

void putText(std::string& out, const std::string& text, std::size_t size)
{
    // Always leave room for a terminating zero, as hosts expect one.
    std::string field = text.substr(0, size - 1);
    // For a 28-byte name field, "Lead" becomes 4 letters and 24 zeros, while a longer name is cut
    // to 27 bytes and one zero.
    field.resize(size, '\0');
    out += field;
}

// Fills in byteSize once the record is complete.
void patchByteSize(std::string& out, std::size_t recordStart)
{
    // The 8 bytes left out are the magic and byteSize itself. A float program with two parameters
    // takes 28 bytes of header, 28 of name and 8 of values, 64 in all, and so declares 56.
    const uint32_t size = static_cast<uint32_t>(out.size() - recordStart - 8);
    for (int i = 0; i < 4; ++i)
        out[recordStart + 4 + i] = static_cast<char>((size >> (24 - 8 * i)) & 0xFF);
}

std::string sizeText(std::size_t n)
{
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

// Reads chunkMagic and byteSize and checks that the record fits the data
// exactly; returns the position where the record ends.
std::size_t readRecordStart(Reader& r, const char* record, bool exact)
{
    const std::size_t start = r.position();
    // Tested ahead of u32 so that the message can state how many bytes there are.
    if (r.left() < 8)
        throw std::runtime_error(std::string("truncated: too short for ") + record + " (" +
                                 sizeText(r.left()) + ")");
    if (r.u32("the header") != static_cast<uint32_t>(chunkMagic))
        throw std::runtime_error(std::string("not a VST preset file: ") + record +
                                 " does not begin with 'CcnK'");
    const uint32_t byteSize = r.u32("the header");
    const std::size_t available = r.left();
    if (byteSize > available)
        throw std::runtime_error(std::string("truncated: ") + record + " declares " + sizeText(byteSize) +
                                 " but only " + sizeText(available) + " follow");
    // Only the outermost record has to reach the end of the data; a program inside a bank may be
    // followed by the next one, so parseFxFile passes false for it.
    if (exact && byteSize != available)
        throw std::runtime_error(std::string("corrupt: ") + record + " declares " + sizeText(byteSize) +
                                 " but " + sizeText(available) + " follow");
    return start + 8 + byteSize;
}

void expectEnd(const Reader& r, const char* record)
{
    if (r.left() != 0)
        throw std::runtime_error(std::string("corrupt: ") + sizeText(r.left()) + " left over at the end of " +
                                 record);
}

int32_t readCount(Reader& r, const char* what)
{
    const int32_t count = r.i32("the header");
    // Refusing negative counts here lets readFloats convert the count to std::size_t without it
    // turning into a huge number.
    if (count < 0)
        throw std::runtime_error(std::string("corrupt: negative ") + what + " count " + std::to_string(count));
    return count;
}

std::string readSizedChunk(Reader& r)
{
    const uint32_t size = r.u32("the chunk size");
    // The chunk is the last field of its record, so its size must equal what is left: neither
    // missing bytes nor trailing ones are accepted.
    if (size != r.left())
        throw std::runtime_error("corrupt: the chunk size " + sizeText(size) + " does not match the " +
                                 sizeText(r.left()) + " that follow");
    return r.bytes(size, "the chunk");
}

std::vector<float> readFloats(Reader& r, int32_t count)
{
    // Comes before the reserve, so a count that the data cannot back up is refused without
    // allocating for it. Three parameters, for example, need exactly 12 bytes.
    if (r.left() != 4 * static_cast<std::size_t>(count))
        throw std::runtime_error("corrupt: " + std::to_string(count) + " parameters need " +
                                 sizeText(4 * static_cast<std::size_t>(count)) + " but " + sizeText(r.left()) +
                                 " follow");
    std::vector<float> values;
    values.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        values.push_back(r.f32("the parameters"));
    return values;
}

} // namespace

std::string fourCharText(int32_t code)
{
    // Gathers the four characters, highest byte first, and falls back to eight hex digits if one
    // of them is unprintable: 0x41424344 gives "ABCD", 0x00000001 gives "0x00000001".
    std::string text;
    bool printable = true;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((static_cast<uint32_t>(code) >> shift) & 0xFF);
        printable = printable && c >= 0x20 && c < 0x7F;
        text.push_back(c);
    }
    if (printable)
        return text;
    static const char digits[] = "0123456789ABCDEF";
    std::string hex = "0x";
    for (int shift = 28; shift >= 0; shift -= 4)
        hex.push_back(digits[(static_cast<uint32_t>(code) >> shift) & 0xF]);
    return hex;
}

bool looksLikeFxFile(const std::string& data)
{
    return data.size() >= 4 && data.compare(0, 4, "CcnK") == 0;
}

FxFile parseFxFile(const std::string& data)
{
    Reader r(data, 0, data.size());
    // The exact check guarantees that the reader's end is also the end of the record, so the later
    // tests against left() measure the record itself. The returned end is not needed.
    readRecordStart(r, "the file", true);
    FxFile file;
    const int32_t magic = r.i32("the header");
    file.version = r.i32("the header");
    file.pluginId = r.i32("the header");
    file.pluginVersion = r.i32("the header");

    if (magic == programChunkMagic || magic == programFloatsMagic) {
        file.count = readCount(r, "parameter");
        file.programName = r.text(programNameSize, "the program name");
        if (magic == programChunkMagic) {
            file.kind = FxFile::Kind::ProgramChunk;
            file.chunk = readSizedChunk(r);
        } else {
            file.kind = FxFile::Kind::ProgramFloats;
            file.values = readFloats(r, file.count);
        }
        return file;
    }
    if (magic != bankChunkMagic && magic != bankFloatsMagic)
        throw std::runtime_error("not a VST preset file: unknown kind '" + fourCharText(magic) + "'");

    file.count = readCount(r, "program");
    // Asks for the whole 128-byte block up front, so both version branches below can take their
    // parts of it.
    r.need(bankReservedSize, "the bank header");
    if (file.version >= 2) {
        // From version 2 the first 4 bytes of the block hold the current program and the other 124
        // are skipped. Either branch consumes 128 bytes, which keeps the next field aligned.
        file.currentProgram = r.i32("the bank header");
        r.bytes(bankReservedSize - 4, "the bank header");
    } else {
        r.bytes(bankReservedSize, "the bank header");
    }
    if (magic == bankChunkMagic) {
        file.kind = FxFile::Kind::BankChunk;
        file.chunk = readSizedChunk(r);
        return file;
    }

    file.kind = FxFile::Kind::BankFloats;
    // The bank's count is only a claim: each pass first checks that another record is there, and a
    // count too large ends in the truncation error below.
    for (int32_t i = 0; i < file.count; ++i) {
        const std::string record = "program " + std::to_string(i + 1) + " of the bank";
        const std::size_t start = r.position();
        if (r.left() < 8)
            throw std::runtime_error("truncated: the bank holds " + std::to_string(i) + " of its " +
                                     std::to_string(file.count) + " programs");
        // A second reader checks the record's start while r stays at it. The third, p, begins
        // after magic and byteSize and stops at the record's own end, so a wrong count inside one
        // program cannot make it read into the next.
        Reader head(data, start, data.size());
        const std::size_t end = readRecordStart(head, record.c_str(), false);
        Reader p(data, start + 8, end);
        if (p.i32(record.c_str()) != programFloatsMagic)
            throw std::runtime_error("corrupt: " + record + " is not a float program ('FxCk')");
        p.i32(record.c_str()); // version
        if (p.i32(record.c_str()) != file.pluginId)
            throw std::runtime_error("corrupt: " + record + " belongs to another plug-in");
        p.i32(record.c_str()); // fxVersion
        const int32_t count = readCount(p, "parameter");
        FxProgram program;
        program.name = p.text(programNameSize, record.c_str());
        // Needs the values to fill the rest of p, which ties the parameter count to the byteSize
        // the record declared.
        program.values = readFloats(p, count);
        file.programs.push_back(std::move(program));
        // Moves r over the record that head and p have read, to the start of the next program.
        r.bytes(end - start, record.c_str());
    }
    expectEnd(r, "the bank");
    return file;
}

std::string writeFxFile(const FxFile& file)
{
    std::string out;
    auto header = [&](int32_t magic, int32_t count) {
        putI32(out, chunkMagic);
        // Holds the place of byteSize, which the final patchByteSize call fills in.
        putI32(out, 0);
        putI32(out, magic);
        putI32(out, file.version);
        putI32(out, file.pluginId);
        putI32(out, file.pluginVersion);
        putI32(out, count);
    };
    auto bankReserved = [&]() {
        std::string reserved(bankReservedSize, '\0');
        // Mirrors the reading side: below version 2 the block stays all zeros and currentProgram
        // is not stored.
        if (file.version >= 2) {
            std::string current;
            putI32(current, file.currentProgram);
            reserved.replace(0, 4, current);
        }
        out += reserved;
    };

    switch (file.kind) {
    case FxFile::Kind::ProgramChunk:
        // The chunk is opaque, so the count has to come from file.count. The float kinds take
        // theirs from the vectors instead, which keeps header and data in step after values are
        // added or removed.
        header(programChunkMagic, file.count);
        putText(out, file.programName, programNameSize);
        putU32(out, static_cast<uint32_t>(file.chunk.size()));
        out += file.chunk;
        break;
    case FxFile::Kind::ProgramFloats:
        header(programFloatsMagic, static_cast<int32_t>(file.values.size()));
        putText(out, file.programName, programNameSize);
        for (float v : file.values)
            putF32(out, v);
        break;
    case FxFile::Kind::BankChunk:
        header(bankChunkMagic, file.count);
        bankReserved();
        putU32(out, static_cast<uint32_t>(file.chunk.size()));
        out += file.chunk;
        break;
    case FxFile::Kind::BankFloats:
        header(bankFloatsMagic, static_cast<int32_t>(file.programs.size()));
        bankReserved();
        for (const FxProgram& program : file.programs) {
            // Remembers where this program's record begins, because patchByteSize finds the size
            // field relative to it.
            const std::size_t start = out.size();
            putI32(out, chunkMagic);
            putI32(out, 0);
            putI32(out, programFloatsMagic);
            // FxProgram carries no versions or id of its own: each nested record gets version 1
            // and the bank's plug-in id and version. The id has to match for parseFxFile to accept
            // the program.
            putI32(out, 1);
            putI32(out, file.pluginId);
            putI32(out, file.pluginVersion);
            putI32(out, static_cast<int32_t>(program.values.size()));
            putText(out, program.name, programNameSize);
            for (float v : program.values)
                putF32(out, v);
            patchByteSize(out, start);
        }
        break;
    }
    // Has to come last, since the outer size also covers the nested records. The outer record
    // begins at offset 0.
    patchByteSize(out, 0);
    return out;
}
