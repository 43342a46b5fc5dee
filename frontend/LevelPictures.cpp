// LevelPictures: the cache of level pictures in the data directory, read on a worker, drawn again where stale.
#include "frontend/LevelPictures.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "actors/LevelFraming.h"
#include "frontend/LevelPicture.h"
#include "platform/core/FileIo.h"
#include "platform/core/Hash.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/services/FileOps.h"
#include "services/Replays.h"
#include "services/Catalogue.h"

namespace {

// Raised when the pictures should look different for the same level file (the camera, the light, the size).
constexpr uint64_t kPictureVersion = 2;

std::string TwoDigits(int level) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", level);
  return text;
}

// What level files refer to outside themselves, built first.
constexpr const char* kStageFile = "scenes/LevelPictureStage.json";

constexpr const char* kFolder = "pictures";
constexpr std::size_t kHashDigits = 16;

// "<prefix><16 lowercase hex digits>.png", the whole name.
bool IsPictureName(std::string_view name, std::string_view prefix) {
  constexpr std::string_view kExtension = ".png";
  if (name.size() != prefix.size() + kHashDigits + kExtension.size()) return false;
  if (!name.starts_with(prefix) || !name.ends_with(kExtension)) return false;
  const std::string_view hash = name.substr(prefix.size(), kHashDigits);
  return hash.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

int MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace

LevelPictures::LevelPictures(LevelPictureOptions options, LevelPictureMaker maker)
    : options_(std::move(options)), maker_(std::move(maker)), pictures_(static_cast<size_t>(options_.levelCount)) {}

// A worker still reading is told to stop and waited for: it holds nothing of ours but its own copies, and it ends
// after the file it is on, each read bounded in size and decoded by a reader that cannot loop.
LevelPictures::~LevelPictures() {
  stopReading_->store(true);
  if (reading_.valid()) reading_.wait();
}

uint64_t LevelPictures::HashOf(std::string_view levelFile, uint64_t pieces) {
  uint64_t hash = rw::kFnv1aStart;
  for (const uint64_t word : {kPictureVersion, pieces}) {
    char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(word >> (8 * i));
    hash = rw::Fnv1a64(std::string_view(bytes, sizeof bytes), hash);
  }
  return rw::Fnv1a64(levelFile, hash);
}

uint64_t LevelPictures::PiecesHash(const std::filesystem::path& contentDir) {
  std::vector<std::filesystem::path> files{contentDir / kStageFile};
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(contentDir / "prefabs", ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
  }
  std::sort(files.begin() + 1, files.end());
  uint64_t hash = 0;
  for (const std::filesystem::path& file : files) {
    // An unreadable file counts by its name alone: the level's own build then says what is wrong with it.
    const rw::FileText text = rw::ReadInputFile(file);
    hash = HashOf(file.lexically_relative(contentDir).string() + '\n' + text.text, hash);
  }
  return hash;
}

std::filesystem::path LevelPictures::FileFor(const std::filesystem::path& dataDir, int level, uint64_t hash) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return dataDir / kFolder / ("level" + TwoDigits(level) + "-" + hex + ".png");
}

std::shared_ptr<const rw::ImagePixels> LevelPictures::Find(int level) const {
  if (level < 1 || level > options_.levelCount) return nullptr;
  return pictures_[static_cast<size_t>(level - 1)];
}

void LevelPictures::Tick(double realDelta) {
  (void)realDelta;
  // Only while the scene has level buttons: the first frame is up by then, and play is never slowed. Leaving them
  // lets the pictures go (they are read again on return), so a level is played without them in memory.
  if (LevelPicture::All().empty()) {
    if (read_) Forget();
    return;
  }
  if (!std::exchange(waited_, true)) return;
  if (!read_ && !reading_.valid()) {
    started_ = std::chrono::steady_clock::now();
    reading_ = std::async(std::launch::async, &LevelPictures::ReadCache, options_, stopReading_);
    return;
  }
  if (!read_) {
    if (reading_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    TakeRead(reading_.get());
    return;
  }
  DrawNext();
}

void LevelPictures::Forget() {
  read_ = false;
  waited_ = false;
  pending_.clear();
  std::fill(pictures_.begin(), pictures_.end(), nullptr);
}

void LevelPictures::FinishReading() {
  if (read_) return;
  if (!reading_.valid()) {
    reading_ = std::async(std::launch::deferred, &LevelPictures::ReadCache, options_, stopReading_);
  }
  TakeRead(reading_.get());
}

// On the worker: touches nothing but its arguments and the files, and logs nothing (the main thread does).
std::vector<LevelPictures::Slot> LevelPictures::ReadCache(LevelPictureOptions options,
                                                          std::shared_ptr<const std::atomic<bool>> stop) {
  std::vector<Slot> slots;
  const uint64_t pieces = PiecesHash(options.contentDir);
  for (int level = 1; level <= options.levelCount && !stop->load(); ++level) {
    slots.push_back(ReadSlot(options, level, pieces));
  }
  return slots;
}

LevelPictures::Slot LevelPictures::ReadSlot(const LevelPictureOptions& options, int level, uint64_t pieces) {
  Slot slot;
  slot.level = level;
  const std::filesystem::path levelFile = options.contentDir / LevelFileOf(level);
  const rw::FileText text = rw::ReadInputFile(levelFile);
  if (!text) {
    slot.problem = rw::Format("{} {}", levelFile.string(), text.problem);
    return slot;
  }
  slot.file = FileFor(options.dataDir, level, HashOf(text.text, pieces));
  std::error_code ec;
  if (rw::SubdirectoryProblem(slot.file.parent_path())) return slot;
  if (!std::filesystem::exists(std::filesystem::symlink_status(slot.file, ec))) return slot;
  // Its size is checked from the header, before a byte is decoded.
  rw::ImagePixels image = rw::ReadImageFile(slot.file, rw::ImageSize{kPixels.x, kPixels.y});
  if (!image) {
    slot.problem = image.problem;
  } else {
    slot.picture = std::make_shared<const rw::ImagePixels>(std::move(image));
  }
  return slot;
}

void LevelPictures::TakeRead(std::vector<Slot> slots) {
  read_ = true;
  const std::filesystem::path folder = options_.dataDir / kFolder;
  const auto problem = rw::SubdirectoryProblem(folder);
  if (problem && !std::exchange(folderProblemTold_, true)) {
    rw::Log::Warn("level pictures: {} is not used: {}; the pictures are drawn for this run only", folder.string(),
                  *problem);
  }
  int cached = 0;
  for (Slot& slot : slots) {
    if (const auto kept = unsaved_.find(slot.level); kept != unsaved_.end()) {
      pictures_[static_cast<size_t>(slot.level - 1)] = kept->second;
      continue;
    }
    if (slot.file.empty()) {
      rw::Log::Warn("level {} has no picture: {}", slot.level, slot.problem);
      continue;
    }
    if (!slot.problem.empty()) {
      rw::Log::Warn("level picture {} cannot be used ({}); it is drawn again", slot.file.string(), slot.problem);
    }
    if (slot.picture) {
      pictures_[static_cast<size_t>(slot.level - 1)] = std::move(slot.picture);
      ++cached;
      continue;
    }
    pending_.push_back(std::move(slot));
  }
  rw::Log::Info("level pictures: {} of {} read from the cache in {} ms, {} to draw",
                cached, slots.size(), MillisecondsSince(started_), pending_.size());
}

void LevelPictures::DrawNext() {
  if (pending_.empty()) return;
  const Slot slot = std::move(pending_.front());
  pending_.erase(pending_.begin());
  const auto start = std::chrono::steady_clock::now();
  rw::FrameImage image = maker_(slot.level, kPixels);
  if (image.empty()) {
    rw::Log::Warn("level {}'s picture could not be drawn", slot.level);
    unsaved_[slot.level] = nullptr;
    return;
  }
  ++drawn_;
  // Not saved when the folder is not the game's (a link) or cannot take it.
  const bool saved =
      !rw::MakeSubdirectory(slot.file.parent_path()) && rw::WritePng(image, slot.file, "level picture");
  if (saved) RemoveOlder(slot);
  auto picture = std::make_shared<rw::ImagePixels>();
  picture->width = image.width;
  picture->height = image.height;
  picture->rgba = std::move(image.rgba);
  // A picture that cannot be saved still shows, in every visit of this run.
  if (!saved) unsaved_[slot.level] = picture;
  pictures_[static_cast<size_t>(slot.level - 1)] = std::move(picture);
  const int took = MillisecondsSince(start);
  drawingMs_ += took;
  slowestMs_ = std::max(slowestMs_, took);
  if (pending_.empty()) {
    rw::Log::Info("level pictures: {} drawn and saved in {} ms, {} ms the slowest; all there {} ms after the menu "
                  "asked",
                  drawn_, drawingMs_, slowestMs_, MillisecondsSince(started_));
  }
}

// The level's pictures of other versions of its file are of no more use. Only files named exactly as FileFor names
// them go: anything else in the folder is the player's.
void LevelPictures::RemoveOlder(const Slot& slot) const {
  const std::string prefix = "level" + TwoDigits(slot.level) + "-";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(slot.file.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.path() == slot.file || !IsPictureName(name, prefix) ||
        !std::filesystem::is_regular_file(entry.symlink_status(ec))) {
      continue;
    }
    std::filesystem::remove(entry.path(), ec);
  }
}

rw::FrameImage DrawLevelPicture(rw::Engine& engine, rw::Renderer& renderer, int level, glm::ivec2 pixels) {
  rw::FrameImage image;
  auto scene = std::make_unique<rw::Scene>("LevelPicture", -1);
  try {
    rw::SceneLoader loader(engine.options().contentDir);
    loader.Build(*scene, kStageFile);
    loader.Build(*scene, LevelFileOf(level));
  } catch (const rw::ContentError& e) {
    rw::Log::Warn("level {}'s picture: {}", level, e.what());
    return image;
  }
  if (scene->roots().size() < 2) return image;
  const rw::GameObject& root = *scene->roots().back();  // the level file has one object, its root
  const LevelFrame frame = FrameLevelStart(root, static_cast<float>(pixels.x) / static_cast<float>(pixels.y));
  rw::GameObject* eye = scene->CreateObject("PictureCamera");
  eye->transform().SetPosition(frame.position);
  eye->transform().SetRotation(frame.rotation);
  rw::Camera* camera = eye->AddComponent<rw::Camera>();
  camera->fieldOfView = kLevelFrameFieldOfView;
  camera->farClip = frame.distance * 1.5f;
  const rw::RenderSettings* settings = root.GetComponentInChildren<rw::RenderSettings>(true);
  const rw::WorldLook look =
      OverviewLook(settings != nullptr ? static_cast<const rw::WorldLook&>(*settings) : rw::WorldLook{}, frame);
  // Looking down, the camera sees the sky only below its horizon, where it is the ground's colour: painting the
  // sky for the level's look (and again for the menu's in the next frame) would be most of the picture's cost.
  camera->clearFlags = rw::ClearFlags::SolidColor;
  camera->backgroundColor = look.groundColor;
  const rw::Light* light = root.GetComponentInChildren<rw::Light>(true);
  if (!renderer.RenderTree(*camera, root, look, light, pixels, image)) image = {};
  return image;
}

void InstallLevelPictures(rw::Engine& engine, rw::Renderer& renderer) {
  LevelPictureOptions options;
  options.contentDir = engine.options().contentDir;
  options.dataDir = engine.options().dataDir;
  options.levelCount = Catalogue::kLevelCount;
  if (options.dataDir.empty()) return;
  engine.AddSubsystem(std::make_unique<LevelPictures>(
      options, [&engine, &renderer](int level, glm::ivec2 pixels) {
        return DrawLevelPicture(engine, renderer, level, pixels);
      }));
}
