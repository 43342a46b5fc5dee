// The level select's pictures of the levels: read from the data directory's cache (off the main thread) while the
// menu shows, and the missing or outdated ones drawn one a frame and saved for the next start. A picture's file is
// named after its level and the hash of the level's file and the prefabs, so an edited level is drawn again.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Screenshot.h"
#include "services/Records.h"
#include "services/Catalogue.h"

namespace rw {
class Renderer;
}

// Draws level `level`'s picture at `pixels`; an empty image when it cannot.
using LevelPictureMaker = std::function<rw::FrameImage(int level, glm::ivec2 pixels)>;

struct LevelPictureOptions {
  std::filesystem::path contentDir;  // levels/levelNN.json under it
  std::filesystem::path dataDir;     // pictures/ under it
  int levelCount = Catalogue::kLevelCount;
};

class LevelPictures : public rw::Subsystem {
 public:
  static constexpr glm::ivec2 kPixels{256, 144};

  LevelPictures(LevelPictureOptions options, LevelPictureMaker maker);
  ~LevelPictures() override;
  LevelPictures(const LevelPictures&) = delete;
  LevelPictures& operator=(const LevelPictures&) = delete;

  void Tick(double realDelta) override;

  // Level `level`'s picture (1 to levelCount), none until it is read or drawn.
  std::shared_ptr<const rw::ImagePixels> Find(int level) const;
  // Blocks until the cache has been read, and takes what it read in (tests; the game polls each frame).
  void FinishReading();
  // How many pictures were drawn in this run.
  int drawn() const { return drawn_; }
  // "<dataDir>/pictures/levelNN-<hash>.png".
  static std::filesystem::path FileFor(const std::filesystem::path& dataDir, int level, uint64_t hash);

  // The picture's name part for a level file's bytes: their 64-bit FNV-1a with the pictures' own version and the
  // hash of what every level is built of (`pieces`) mixed in.
  static uint64_t HashOf(std::string_view levelFile, uint64_t pieces);
  // The hash of the prefabs and of the stage levels are built on: a piece changed draws every picture again.
  static uint64_t PiecesHash(const std::filesystem::path& contentDir);

 private:
  // One level as the cache reader found it.
  struct Slot {
    int level = 0;
    std::filesystem::path file;  // where its picture belongs; empty when its level file cannot be read
    std::shared_ptr<const rw::ImagePixels> picture;
    std::string problem;  // why the cached picture, if any, cannot be used, or why the level cannot be drawn
  };
  // `stop` set, the worker returns before its next file: the game's exit waits at most for the one it reads.
  static std::vector<Slot> ReadCache(LevelPictureOptions options, std::shared_ptr<const std::atomic<bool>> stop);
  static Slot ReadSlot(const LevelPictureOptions& options, int level, uint64_t pieces);
  void TakeRead(std::vector<Slot> slots);
  void DrawNext();
  void Forget();
  void RemoveOlder(const Slot& slot) const;

  LevelPictureOptions options_;
  LevelPictureMaker maker_;
  std::future<std::vector<Slot>> reading_;
  std::shared_ptr<std::atomic<bool>> stopReading_ = std::make_shared<std::atomic<bool>>(false);
  bool read_ = false;
  std::vector<std::shared_ptr<const rw::ImagePixels>> pictures_;
  std::vector<Slot> pending_;  // to be drawn, in level order
  // Drawn in this run but not saved (a full or read-only disk), or not drawn at all (none): kept, so that each later
  // visit neither draws them again nor says so again.
  std::map<int, std::shared_ptr<const rw::ImagePixels>> unsaved_;
  bool folderProblemTold_ = false;  // a pictures folder that is not the game's is told once a run
  int drawn_ = 0;
  bool waited_ = false;  // one frame with the buttons drawn before any work
  // For the log's figures: when the reading began, and the drawing's total and slowest.
  std::chrono::steady_clock::time_point started_;
  int drawingMs_ = 0;
  int slowestMs_ = 0;
};

// Draws a level's picture: the level file alone built into a scene of its own that never wakes, seen by the
// camera of FrameLevelStart (high above and behind the start) in the level's own light and look.
rw::FrameImage DrawLevelPicture(rw::Engine& engine, rw::Renderer& renderer, int level, glm::ivec2 pixels);

// The pictures of a run with a window, drawn by its renderer; a headless run has none.
void InstallLevelPictures(rw::Engine& engine, rw::Renderer& renderer);
