// The DOS-name lookup over a directory listing held in memory: the host's own match first, else
// the first entry in byte order whose folded name is the same DOS name; the host's device
// names; where a path leads no further, and why.
#include "files/dos_name_lookup.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quentix::files {
namespace {

// A host path of the listing below: its ASCII bytes in the host's own characters.
HostPath Host(std::string_view bytes) { return HostPath(bytes.begin(), bytes.end()); }
std::string Bytes(const HostPath& path) { return std::string(path.begin(), path.end()); }

// Directories as sets of names; every other path named in `files` is an ordinary file. The
// names are visited in the order given, not sorted, as a host lists them. `host_names` are
// the other names the host itself finds an entry by (as a host that ignores case, or knows
// short names, does); `devices` the names it keeps for devices.
class MemoryListing final : public DirectoryListing {
 public:
  MemoryListing(std::map<std::string, std::vector<std::string>> directories, std::set<std::string> files,
                std::map<std::string, std::string> host_names = {}, std::set<std::string> devices = {})
      : directories_(std::move(directories)),
        files_(std::move(files)),
        host_names_(std::move(host_names)),
        devices_(std::move(devices)) {}

  std::optional<HostPath> Root(char drive) const override {
    if (drive != 'C') return std::nullopt;
    return Host("/");
  }
  HostPath Join(const HostPath& directory, std::string_view name) const override {
    HostPath path = directory;
    if (path.back() != '/') path.push_back('/');
    return path.append(Host(name));
  }
  std::optional<HostPath> FindByName(const HostPath& directory, std::string_view name) const override {
    const std::string path = Bytes(Join(directory, name));
    if (directories_.contains(Trimmed(path)) || files_.contains(path)) return Host(path);
    const auto named = host_names_.find(path);
    if (named != host_names_.end()) return Host(named->second);
    return std::nullopt;
  }
  bool IsDirectory(const HostPath& path) const override { return directories_.contains(Trimmed(Bytes(path))); }
  bool IsDeviceName(std::string_view name) const override { return devices_.contains(std::string(name)); }
  void VisitNames(const HostPath& directory, const std::function<void(std::string_view)>& visit) const override {
    ++listings;
    const auto found = directories_.find(Trimmed(Bytes(directory)));
    if (found == directories_.end()) return;
    for (const std::string& name : found->second) visit(name);
  }

  mutable int listings = 0;

 private:
  static std::string Trimmed(const std::string& path) {
    return path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
  }
  std::map<std::string, std::vector<std::string>> directories_;
  std::set<std::string> files_;
  std::map<std::string, std::string> host_names_;
  std::set<std::string> devices_;
};

FoldedPath Folded(std::string full, std::string typed = {}) {
  return {full, typed.empty() ? full : typed};
}

TEST(DosNameLookupTest, FindsEachComponentByItsBytesOrByItsDosName) {
  const MemoryListing listing(
      {{"/", {"pcb", "data"}},
       {"/pcb", {"caller1", "CALLER1", "caller2", "Caller2", "CALLER2.", "billing.data", "zz"}},
       {"/data", {"x"}}},
      {"/pcb/caller1", "/pcb/CALLER1", "/pcb/caller2", "/pcb/Caller2", "/pcb/CALLER2.",
       "/pcb/billing.data", "/pcb/zz", "/data/x"});
  struct Case {
    const char* full;
    Location::State state;
    const char* host_path;
    Location::Missing missing;
  };
  using Missing = Location::Missing;
  const Case kCases[] = {
      // The entry of exactly these bytes wins over any other of the same DOS name.
      {"C:\\PCB\\CALLER1", Location::State::kFound, "/pcb/CALLER1", Missing::kNothing},
      // Else the first in byte order of those whose folded name is the same, in any case.
      {"C:\\PCB\\CALLER2", Location::State::kFound, "/pcb/CALLER2.", Missing::kNothing},
      {"C:\\DATA\\X", Location::State::kFound, "/data/x", Missing::kNothing},
      // Names folded by the DOS rules: cut to eight and three.
      {"C:\\PCB\\BILLING.DAT", Location::State::kFound, "/pcb/billing.data", Missing::kNothing},
      {"C:\\PCB\\ZZ", Location::State::kFound, "/pcb/zz", Missing::kNothing},
      // A missing file, a missing directory, a file used as a directory.
      {"C:\\DATA\\NEW.DAT", Location::State::kMissingFile, "/data", Missing::kEntry},
      {"C:\\NONE\\FILE", Location::State::kMissingDirectory, "/", Missing::kEntry},
      {"C:\\DATA\\X\\Y", Location::State::kMissingDirectory, "/data/x", Missing::kNotADirectory},
      // A path ending in a separator names a directory; another drive leads nowhere.
      {"C:\\DATA\\", Location::State::kFound, "/data/", Missing::kNothing},
      {"D:\\DATA", Location::State::kMissingDirectory, "", Missing::kDrive},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.full);
    const Location location = LocateDosPath(Folded(c.full), listing);
    EXPECT_EQ(location.state, c.state);
    EXPECT_EQ(Bytes(location.host_path), c.host_path);
    EXPECT_EQ(location.missing, c.missing);
  }
}

TEST(DosNameLookupTest, AMissingFileIsNamedByItsLastComponentAsTyped) {
  const MemoryListing listing({{"/", {"data"}}, {"/data", {}}}, {});
  const Location location = LocateDosPath(Folded("C:\\DATA\\BILL .DAT", "C:\\DATA\\bill .dat"), listing);
  EXPECT_EQ(location.state, Location::State::kMissingFile);
  EXPECT_EQ(location.creation_name, "bill.dat");
}

TEST(DosNameLookupTest, AnEntryOfTheExactBytesIsFoundWithoutListingTheDirectory) {
  const MemoryListing listing({{"/", {"PCB"}}, {"/PCB", {"CALLER1"}}}, {"/PCB/CALLER1"});
  EXPECT_EQ(Bytes(LocateDosPath(Folded("C:\\PCB\\CALLER1"), listing).host_path), "/PCB/CALLER1");
  EXPECT_EQ(listing.listings, 0);
}

TEST(DosNameLookupTest, TheHostsOwnMatchAndItsDeviceNamesComeFirst) {
  const MemoryListing listing(
      {{"/", {"pcb"}}, {"/pcb", {"Caller2", "CALLER2.", "caller2", "longfilename", "nul"}}, {"/pcb/nul", {"x"}}},
      {"/pcb/Caller2", "/pcb/CALLER2.", "/pcb/caller2", "/pcb/longfilename", "/pcb/nul/x"},
      {{"/pcb/CALLER2", "/pcb/caller2"}, {"/pcb/LONGFI~1", "/pcb/longfilename"}}, {"NUL", "CON.TXT"});
  struct Case {
    const char* full;
    const char* typed;
    Location::State state;
    const char* host_path;
  };
  const Case kCases[] = {
      // The entry the host finds by the name wins over the first in byte order ("CALLER2.").
      {"C:\\PCB\\CALLER2", "C:\\PCB\\caller2", Location::State::kFound, "/pcb/caller2"},
      {"C:\\PCB\\LONGFI~1", "C:\\PCB\\longfi~1", Location::State::kFound, "/pcb/longfilename"},
      // A device name as the last component goes to the host as typed, entry or none.
      {"C:\\PCB\\NUL", "C:\\PCB\\Nul", Location::State::kFound, "/pcb/Nul"},
      {"C:\\PCB\\CON.TXT", "C:\\PCB\\con.txt", Location::State::kFound, "/pcb/con.txt"},
      // Elsewhere in the path it is a directory like any other; its directory must be there.
      {"C:\\PCB\\NUL\\X", "C:\\PCB\\nul\\x", Location::State::kFound, "/pcb/nul/x"},
      {"C:\\NONE\\NUL", "C:\\none\\nul", Location::State::kMissingDirectory, "/"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.full);
    const Location location = LocateDosPath(Folded(c.full, c.typed), listing);
    EXPECT_EQ(location.state, c.state);
    EXPECT_EQ(Bytes(location.host_path), c.host_path);
  }
}

}  // namespace
}  // namespace quentix::files
