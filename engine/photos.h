#pragma once

// Photos in a sub-task's record: what the analyst saw, kept inside the job file so that the job
// travels as one file. The engine never decodes an image: it keeps each photo's data as the
// base64 text the file holds, checks that the text is well-formed and within bounds, and reports
// the photo by caption, type, pixel size and bytes. The window makes the images (scaled to at
// most kMaxPhotoSide on the long side) and the report draws them.

#include "vocabulary.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sarkelo::job {

enum class PhotoType : std::uint8_t {
    Jpeg,
    Png
};
// As the file and every output spell them: the media types.
template<>
struct Words<PhotoType>
{
    static constexpr std::array<std::string_view, 2> list = {"image/jpeg", "image/png"};
};

// The longest side of a photo kept in a job, in pixels: sharp on a printed page, small in a file.
inline constexpr int kMaxPhotoSide = 1600;
// One photo's image data: a 1600 px photo as JPEG is well under a megabyte; as PNG, of a
// photograph at worst some 10 MB, of a drawing or a screenshot far less.
inline constexpr std::size_t kMaxPhotoBytes = std::size_t{12} * 1024 * 1024;
// All of a job's photos together, so that a job with photos stays within the job file's limit
// (jobfileread.h): some hundred photos of the usual size.
inline constexpr std::size_t kMaxJobPhotoBytes = std::size_t{64} * 1024 * 1024;

struct Photo
{
    std::string caption;
    PhotoType type = PhotoType::Jpeg;
    int width = 0; // pixels
    int height = 0;
    // The image data as base64 (RFC 4648, no line breaks), shared between copies: every step of
    // the window's undo history holds the job, and copies one pointer per photo, not the image.
    std::shared_ptr<const std::string> data;

    // The image data's size in bytes, from the base64 text's length.
    std::size_t bytes() const;
    // The same photo: equal fields and the same data, compared by content unless shared.
    friend bool operator==(const Photo &a, const Photo &b);
};

// Why `text` is not well-formed base64 of at most kMaxPhotoBytes, or nothing when it is.
// Checked by hand: only the alphabet, the length and the padding are looked at, nothing is
// decoded, which takes no library.
std::optional<std::string> base64Problem(std::string_view text);
// The size in bytes of what well-formed base64 `text` holds.
std::size_t base64Bytes(std::string_view text);

// A sub-task's photos in the job file (and in a draft): a list of objects, each with "caption",
// "type", "width", "height" and "data". What is wrong names the photo: "photos[1].data".
struct PhotoError
{
    std::string field; // inside the task: "photos[1].type"
    std::string message;
};
std::variant<std::vector<Photo>, PhotoError> readPhotos(const nlohmann::json &value);
// The same, a photo that cannot be read left out and named in `skipped`: one damaged photo
// does not cost the job its other photos. A value that is no list is still an error.
struct PhotosRead
{
    std::vector<Photo> photos;
    std::vector<PhotoError> skipped;
};
std::variant<PhotosRead, PhotoError> readEachPhoto(const nlohmann::json &value);
nlohmann::ordered_json photosJson(const std::vector<Photo> &photos);
// The photos as outputs list them, without the image: caption, type, width, height and bytes.
nlohmann::ordered_json photoSummaryJson(const std::vector<Photo> &photos);
// Why the photos of all sub-tasks together are too many bytes for a job, or nothing.
std::optional<PhotoError> jobPhotosProblem(std::size_t totalBytes);

// A byte count as people read it: "830 kB", "1.2 MB" (1000 bytes to the kB, as file managers).
std::string byteSizeText(std::size_t bytes);

} // namespace sarkelo::job
