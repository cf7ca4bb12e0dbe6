/*
 * Captures readable stack traces and describes the modules mapped into the process. Traces come
 * from backtrace. The module list and the generation number both come from dl_iterate_phdr, which
 * calls AddModule or ReadGeneration with a pointer to the caller's result; a callback returns 0 to
 * go on to the next module and anything else to stop.
 */
#include "platform/analytics/stack_trace.h"

#include <elf.h>
#include <execinfo.h>
#include <link.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

namespace bv {

std::vector<std::string> CaptureStackTrace(int skipFrames) {
  std::array<void*, 64> frames{};
  const int count = ::backtrace(frames.data(), static_cast<int>(frames.size()));
  std::vector<std::string> out;
  char** symbols = ::backtrace_symbols(frames.data(), count);
  // Frame 0 is this function, so output starts at 1, or at 2 for skipFrames 1; a negative value
  // counts as 0. The 64-frame limit applies before skipping, so at most 63 lines come back.
  const int first = 1 + (skipFrames > 0 ? skipFrames : 0);
  for (int i = first; i < count; ++i) {
    // backtrace_symbols returns null when it cannot allocate; a "?" per frame then still shows the
    // depth, and free accepts the null.
    out.emplace_back(symbols != nullptr ? symbols[i] : "?");
  }
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): backtrace_symbols hands over malloc'd memory.
  std::free(static_cast<void*>(symbols));
  return out;
}

namespace {

// Works only for an alignment that is a power of two. With 4, a size of 5 becomes 8 and a size of
// 4 stays 4.
constexpr std::size_t AlignUp(std::size_t n, std::size_t alignment) {
  return (n + alignment - 1U) & ~(alignment - 1U);
}

// The NT_GNU_BUILD_ID note among the mapped PT_NOTE segments of a module.
std::string BuildIdOf(const dl_phdr_info& info) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < info.dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info.dlpi_phdr[i];
    if (ph.p_type != PT_NOTE) {
      continue;
    }
    // Notes are padded to 4 bytes, or to 8 in a segment aligned so (GNU properties).
    const std::size_t alignment = ph.p_align == 8 ? 8 : 4;
    const std::uintptr_t mapped = info.dlpi_addr + ph.p_vaddr;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the loader gives the mapping as a number.
    const auto* p = reinterpret_cast<const unsigned char*>(mapped);
    std::size_t left = ph.p_memsz;
    // Walks the notes one after another; p and left must move together, so that left stays the
    // number of bytes from p to the segment's end.
    while (left >= sizeof(ElfW(Nhdr))) {
      ElfW(Nhdr) note{};
      // Copied out rather than read in place, so nothing depends on how p is aligned.
      std::memcpy(&note, p, sizeof(note));
      const std::size_t nameSize = AlignUp(note.n_namesz, alignment);
      const std::size_t descSize = AlignUp(note.n_descsz, alignment);
      // A 12-byte header, a 4-byte name and a 20-byte id give 36 with 4-byte padding, and the id
      // starts at offset 16.
      const std::size_t total = sizeof(note) + nameSize + descSize;
      // A note that claims more than is left ends the walk of this segment before anything past it
      // is read; the next PT_NOTE segment is still tried.
      if (total > left) {
        break;
      }
      const auto* name = p + sizeof(note);
      // The name size counts the closing zero, so "GNU" is 4 bytes and the comparison covers the
      // zero too.
      if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
          std::memcmp(name, "GNU", 4) == 0) {
        std::string id;
        const auto* desc = name + nameSize;
        for (std::size_t b = 0; b < note.n_descsz; ++b) {
          // High half first: the byte 0xA7 becomes "a7", and a 20-byte id becomes 40 digits.
          id += kHex[desc[b] >> 4U];
          id += kHex[desc[b] & 0xFU];
        }
        return id;
      }
      p += total;
      left -= total;
    }
  }
  return {};
}

std::string ExecutablePath() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : exe.string();
}

int AddModule(dl_phdr_info* info, std::size_t /*size*/, void* data) {
  auto& out = *static_cast<std::vector<LoadedModule>*>(data);
  LoadedModule m;
  m.path = info->dlpi_name != nullptr ? info->dlpi_name : "";
  m.base = static_cast<std::uintptr_t>(info->dlpi_addr);
  // Starts at the largest address while end starts at 0, so the first PT_LOAD segment sets both.
  // With base 0x10000 and segments at 0x0 (size 0x500) and 0x2000 (size 0x300), the range is
  // 0x10000 to 0x12300.
  m.start = std::numeric_limits<std::uintptr_t>::max();
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type == PT_LOAD) {
      const std::uintptr_t begin = m.base + ph.p_vaddr;
      m.start = std::min(m.start, begin);
      m.end = std::max(m.end, static_cast<std::uintptr_t>(begin + ph.p_memsz));
    }
  }
  if (m.end == 0) {
    return 0;  // nothing mapped
  }
  // The loader names the main program "" (it comes first).
  if (m.path.empty() && out.empty()) {
    // Only the first listed module gets this path; a later one without a name keeps an empty path.
    m.path = ExecutablePath();
  }
  m.buildId = BuildIdOf(*info);
  out.push_back(std::move(m));
  return 0;
}

// Puts the load count in the upper 32 bits and the unload count in the lower: 3 loads and 1 unload
// give 0x300000001. Both counts only grow, so unloading one library and loading another changes
// the number although the module count is the same.
int ReadGeneration(dl_phdr_info* info, std::size_t size, void* data) {
  // dlpi_adds and dlpi_subs are counted by the loader; older loaders leave them out.
  if (size >= offsetof(dl_phdr_info, dlpi_subs) + sizeof(info->dlpi_subs)) {
    *static_cast<std::uint64_t*>(data) =
        (static_cast<std::uint64_t>(info->dlpi_adds) << 32U) ^ info->dlpi_subs;
  }
  return 1;  // the counters are the same in every entry
}

}  // namespace

std::vector<LoadedModule> ListLoadedModules() {
  std::vector<LoadedModule> out;
  ::dl_iterate_phdr(&AddModule, &out);
  return out;
}

std::uint64_t LoadedModulesGeneration() {
  // Remains 0 when the loader does not supply the counters, so changes cannot be seen there.
  std::uint64_t generation = 0;
  ::dl_iterate_phdr(&ReadGeneration, &generation);
  return generation;
}

}  // namespace bv
