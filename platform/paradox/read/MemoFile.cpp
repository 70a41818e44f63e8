// MemoFile: reading and decrypting the .MB unit by unit, and checked blob lookup in type-2 and
// type-3 blocks.
#include "platform/paradox/read/MemoFile.h"

#include "platform/paradox/ByteOrder.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParadoxFormat.h"
#include "platform/paradox/ParallelFor.h"
#include "platform/paradox/read/FileBytes.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace qel::paradox {

using namespace mbfile;

namespace {

// Serves blobs as views into one buffer that is sized for the whole file but filled on demand.
// open() runs once and sets up the source, the buffer and one ready flag per unit; blob() checks a
// reference, has need() fill the units it touches, then checks the block's contents. A set flag
// means the unit is read, decrypted and final, so readers that find it set take no lock. Filling
// happens under m_fill, and after enough units the filler reads the rest in parallel.
constexpr std::size_t Unit = MemoBlockUnit;

// Units read one lookup at a time before the rest of the file is read in one pass.
std::size_t unitsBeforeWhole(std::size_t units)
{
    // Files of up to 1024 units switch after 64 units; one of 16000 units switches after 1000.
    return std::max<std::size_t>(64, units / 16);
}

} // namespace

// Does not touch the disk; a missing file shows only at the first lookup.
MemoFile::MemoFile(std::filesystem::path path, std::optional<ByteBuffer> bytes, std::optional<EncryptionKey> key)
    : m_path(std::move(path))
    , m_given(std::move(bytes))
{
    if (key) {
        m_cipher.emplace(*key);
    }
}

MemoFile::~MemoFile() = default;

// Every path that uses the size, the buffer or the flags must come through here first.
void MemoFile::open() const
{
    // A failed open throws out of call_once, which then runs again on the next lookup.
    std::call_once(m_opened, [this] {
        if (m_given) {
            m_size = m_given->size();
            // m_read refers to the bytes in m_given, so m_given must stay unchanged as long as
            // this object reads.
            m_read = readFromMemory(*m_given);
        } else {
            m_file = std::make_unique<ReadOnlyFile>(m_path);
            m_size = static_cast<std::size_t>(m_file->size());
            m_read = m_file->reader();
        }
        // Rounds up: 10000 bytes take 3 units of 4096, a buffer of 12288 bytes. The buffer is
        // never resized later, which would move the blobs already handed out.
        m_units = (m_size + Unit - 1) / Unit;
        auto bytes = std::make_shared<ByteBuffer>();
        bytes->resize(m_units * Unit); // left unfilled: each unit is filled when first needed
        if (bytes->size() >= LargeBufferAllocator<std::uint8_t>::HugePage) {
            // Small pages while units come one at a time; the pass over the rest asks for large ones.
            ::madvise(bytes->data(), bytes->size(), MADV_NOHUGEPAGE);
        }
        // make_unique value-initializes the array, so every flag starts as false.
        m_ready = std::make_unique<std::atomic<bool>[]>(m_units);
        m_bytes = std::move(bytes);
    });
}

std::shared_ptr<const ByteBuffer> MemoFile::storage() const
{
    // Without this the pointer would be null before the first lookup.
    open();
    return m_bytes;
}

void MemoFile::need(std::uint64_t begin, std::uint64_t end) const
{
    // Whole units are filled: bytes 8192 to 13192 touch units 2 and 3, so first is 2 and last is
    // 4.
    const std::size_t first = static_cast<std::size_t>(begin / Unit);
    const std::size_t last = static_cast<std::size_t>(std::min<std::uint64_t>(m_units, (end + Unit - 1) / Unit));
    bool ready = true;
    for (std::size_t u = first; u < last && ready; ++u) {
        // Pairs with the release store in fillRun: seeing true also makes the unit's decrypted
        // bytes visible to this thread.
        ready = m_ready[u].load(std::memory_order_acquire);
    }
    if (ready) {
        return;
    }
    const std::lock_guard lock(m_fill);
    // Fills the requested units first, so a read error in them reaches this caller. It tests the
    // flags again, as another thread may have filled some while this one waited for the lock.
    fillUnits(first, last);
    if (!m_whole && m_filled >= unitsBeforeWhole(m_units)) {
        // Lookups all over the file: the rest in one pass on several threads.
        if (m_bytes->size() >= LargeBufferAllocator<std::uint8_t>::HugePage) {
            ::madvise(m_bytes->data(), m_bytes->size(), MADV_HUGEPAGE);
        }
        // A unit that cannot be read here stays unread: its own lookup reads it again and
        // reports the error.
        parallelFor(m_units, 256, [&](std::size_t from, std::size_t to) {
            // Each worker stays in its own range of units and joins neighbouring unread ones into
            // a single read. Units already filled are left alone, since other threads may be
            // reading them.
            for (std::size_t u = from; u < to;) {
                std::size_t runEnd = u;
                while (runEnd < to && !m_ready[runEnd].load(std::memory_order_relaxed)) {
                    ++runEnd;
                }
                int error = 0;
                if (runEnd > u) {
                    fillRun(u, runEnd, &error);
                }
                // runEnd is either the end of the range or a unit that is ready, so it can be
                // skipped.
                u = runEnd + 1;
            }
        });
        // The workers do not touch the counter, so it is counted anew; units that failed are left
        // out.
        m_filled = 0;
        for (std::size_t u = 0; u < m_units; ++u) {
            m_filled += m_ready[u].load(std::memory_order_relaxed) ? 1 : 0;
        }
        // Set even when some units failed, so the pass is not repeated; later lookups retry those
        // through fillUnits.
        m_whole = true;
    }
}

void MemoFile::fillUnits(std::size_t first, std::size_t last) const
{
    for (std::size_t u = first; u < last;) {
        if (m_ready[u].load(std::memory_order_relaxed)) {
            ++u;
            continue;
        }
        // Extends the run up to the next ready unit, so that neighbouring units take one read.
        std::size_t runEnd = u + 1;
        while (runEnd < last && !m_ready[runEnd].load(std::memory_order_relaxed)) {
            ++runEnd;
        }
        int error = 0;
        fillRun(u, runEnd, &error);
        // Runs filled before the failing one keep their flags and are not read again.
        if (error != 0) {
            throwReadError(error);
        }
        m_filled += runEnd - u;
        u = runEnd;
    }
}

// Runs on worker threads, so a failure is returned through error and never thrown. The flags are
// set last, so a failed run stays unread and can be tried again.
void MemoFile::fillRun(std::size_t first, std::size_t last, int* error) const noexcept
{
    std::uint8_t* at = m_bytes->data() + first * Unit;
    // The last unit may be partial: for a 10000-byte file, units 0 to 3 want 10000 bytes and the
    // remaining 2288 are zeroed below.
    const std::size_t want = std::min(last * Unit, m_size) - first * Unit;
    const std::size_t got = m_read(first * Unit, at, want, error);
    if (*error != 0) {
        return;
    }
    if (got < want) {
        *error = EIO; // the file is shorter than when it was opened
        return;
    }
    // The bytes past the end of the file read as zero before decryption, as in a padded chunk.
    std::memset(at + want, 0, (last - first) * Unit - want);
    // Works in place, so it must happen exactly once per read and before the flags let readers in.
    if (m_cipher) {
        m_cipher->decryptMemo({ at, (last - first) * Unit });
    }
    for (std::size_t u = first; u < last; ++u) {
        m_ready[u].store(true, std::memory_order_release);
    }
}

void MemoFile::throwReadError(int error) const
{
    // fillRun reports a short read with this code, which therefore has its own message.
    if (error == EIO) {
        throw ParadoxError(ReadError::Io, m_path, "the file became shorter while it was read");
    }
    throw ParadoxError(ReadError::Io, m_path, std::string("cannot read the file: ") + std::strerror(error));
}

void MemoFile::fail(const std::string& message) const
{
    throw ParadoxError(ReadError::Corrupt, m_path, message);
}

void MemoFile::checkReference(std::uint32_t offsetIndex, std::uint32_t length) const
{
    // m_size is not known before the file is open.
    open();
    // The low byte is the slot and the rest the block's offset: 0x00012305 means slot 5 of the
    // block at 0x12300.
    const std::uint64_t blockStart = offsetIndex & 0xFFFFFF00u;
    const std::uint32_t index = offsetIndex & 0xFFu;
    // Offset 0 is never a blob block. The three bytes are the type and the unit count that blob()
    // reads.
    if (blockStart == 0 || blockStart + 3 > m_size) {
        fail("a blob reference points to offset " + std::to_string(blockStart) + ", outside the memo file of "
             + std::to_string(m_size) + " bytes");
    }
    // The reference alone tells which layout is meant; whether the block really has that type is
    // left to blob().
    if (index == SingleBlobSlot) {
        if (blockStart + SingleBlobDataOffset + length > m_size) {
            fail("the blob at " + std::to_string(blockStart) + " runs past the end of the memo file of "
                 + std::to_string(m_size) + " bytes");
        }
    } else if (index >= SlotCount || blockStart + SlotTableOffset + (index + 1) * SlotSize > m_size) {
        fail("a blob reference names slot " + std::to_string(index) + " of the block at " + std::to_string(blockStart)
             + ", which does not exist");
    }
}

std::span<const std::uint8_t> MemoFile::blob(std::uint32_t offsetIndex, std::uint32_t length) const
{
    open();
    const std::uint64_t blockStart = offsetIndex & 0xFFFFFF00u;
    const std::uint32_t index = offsetIndex & 0xFFu;
    if (blockStart == 0 || blockStart + 3 > m_size) {
        fail("a blob reference points to offset " + std::to_string(blockStart) + ", outside the memo file of "
             + std::to_string(m_size) + " bytes");
    }
    // Must come before the first look at the block, whose bytes are undefined until its unit is
    // filled.
    need(blockStart, blockStart + MemoBlockUnit); // the block's header and slot table
    const std::uint8_t* block = m_bytes->data() + blockStart;
    const std::uint8_t type = block[0];
    const std::uint64_t units = readLe16(block + 1);
    // The block's own unit count is cut to the file: 3 units at 8192 would end at 20480, but in a
    // file of 18000 bytes the block ends at 18000.
    const std::uint64_t blockEnd = std::min<std::uint64_t>(blockStart + units * MemoBlockUnit, m_size);
    if (index == SingleBlobSlot) {
        if (type != SingleBlobBlock) {
            fail("a blob reference points to block at " + std::to_string(blockStart) + " of type "
                 + std::to_string(type) + ", not a single-blob block");
        }
        if (blockStart + SingleBlobDataOffset > blockEnd) {
            fail("the blob block at " + std::to_string(blockStart) + " is cut short");
        }
        const std::uint32_t stored = readLe32(block + 3);
        // The length is stored both in the block and in the record; a difference means that the
        // reference is stale or damaged.
        if (stored != length) {
            fail("the blob at " + std::to_string(blockStart) + " holds " + std::to_string(stored)
                 + " bytes, the record says " + std::to_string(length));
        }
        if (blockStart + SingleBlobDataOffset + length > blockEnd) {
            fail("the blob at " + std::to_string(blockStart) + " runs past the end of its block");
        }
        // A large blob spans several units, and only the first is filled so far. The range is
        // fetched after the checks, so a bad length causes no reading.
        need(blockStart, blockStart + SingleBlobDataOffset + length);
        return { block + SingleBlobDataOffset, length };
    }
    if (type != SubAllocatedBlock) {
        fail("a blob reference points to block at " + std::to_string(blockStart) + " of type " + std::to_string(type)
             + ", not a sub-allocated block");
    }
    if (index >= SlotCount || blockStart + SlotTableOffset + (index + 1) * SlotSize > m_size) {
        fail("a blob reference names slot " + std::to_string(index) + " of the block at " + std::to_string(blockStart)
             + ", which does not exist");
    }
    const std::uint8_t* slot = block + SlotTableOffset + index * SlotSize;
    // Slots count in chunks, both for where the data starts and for how long it is.
    const std::uint32_t dataOffset = std::uint32_t { slot[0] } * ChunkSize;
    const std::uint32_t chunks = slot[1];
    const std::uint32_t lastUsed = slot[4];
    // lastUsed counts the bytes in the final chunk and so lies between 1 and ChunkSize.
    if (chunks == 0 || lastUsed == 0 || lastUsed > ChunkSize) {
        fail("slot " + std::to_string(index) + " of the block at " + std::to_string(blockStart) + " is empty");
    }
    // All chunks but the last are full: 3 chunks with 5 bytes used in the last hold 2 * ChunkSize
    // + 5 bytes.
    const std::uint32_t stored = (chunks - 1) * ChunkSize + lastUsed;
    if (stored != length) {
        fail("the blob in slot " + std::to_string(index) + " of the block at " + std::to_string(blockStart) + " holds "
             + std::to_string(stored) + " bytes, the record says " + std::to_string(length));
    }
    // The data must start after the slot table and end within both the file and the block's first
    // unit. That unit is already filled, so no second need() follows.
    if (dataOffset < SlotTableOffset + SlotCount * SlotSize || blockStart + dataOffset + length > m_size
        || dataOffset + length > MemoBlockUnit) {
        fail("the blob in slot " + std::to_string(index) + " of the block at " + std::to_string(blockStart)
             + " lies outside its block");
    }
    return { block + dataOffset, length };
}

} // namespace qel::paradox
