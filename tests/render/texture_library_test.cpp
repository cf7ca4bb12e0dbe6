#include "platform/render/texture_library.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

RgbaImage Solid(int size) {
  return RgbaImage{size, size,
                   std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
}

// A lazily registered picture is drawn on its first lookup only, and never for a screen that
// does not show it; a plain registration of the same name wins over the pending drawing.
TEST(TextureLibrary, LazyPicturesAreDrawnOnceOnFirstLookup) {
  TextureLibrary library;
  int drawn = 0;
  library.RegisterLazy("Badge", [&drawn] {
    ++drawn;
    return Solid(8);
  });
  library.RegisterLazy("Unused", [&drawn] {
    ++drawn;
    return Solid(4);
  });
  EXPECT_EQ(drawn, 0);

  const std::uint64_t revision = library.revision();
  const RgbaImage* badge = library.Find("Badge");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->width, 8);
  EXPECT_EQ(library.Find("Badge"), badge);
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(library.revision(), revision) << "no picture already handed out changed";

  library.RegisterLazy("Replaced", [&drawn] {
    ++drawn;
    return Solid(2);
  });
  library.Register("Replaced", Solid(16));
  const RgbaImage* replaced = library.Find("Replaced");
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(replaced->width, 16);
  EXPECT_EQ(drawn, 1);
}

// A removed picture is gone, drawn or not, and the new revision tells the renderer to drop
// its texture; removing a name that holds nothing changes nothing.
TEST(TextureLibrary, RemovedPicturesAreGoneAndOnlyARealRemovalChangesTheRevision) {
  TextureLibrary library;
  int drawn = 0;
  library.Register("Drawn", Solid(8));
  library.RegisterLazy("Pending", [&drawn] {
    ++drawn;
    return Solid(4);
  });
  for (const char* name : {"Drawn", "Pending"}) {
    SCOPED_TRACE(name);
    const std::uint64_t revision = library.revision();
    library.Remove(name);
    EXPECT_GT(library.revision(), revision);
    EXPECT_EQ(library.Find(name), nullptr);
  }
  EXPECT_EQ(drawn, 0) << "a pending picture is dropped without being drawn";

  const std::uint64_t revision = library.revision();
  library.Remove("Drawn");
  library.Remove("Never");
  EXPECT_EQ(library.revision(), revision);

  library.Register("Drawn", Solid(2));
  ASSERT_NE(library.Find("Drawn"), nullptr) << "the name can be registered again";
  EXPECT_EQ(library.Find("Drawn")->width, 2);
}

}  // namespace
}  // namespace bv
