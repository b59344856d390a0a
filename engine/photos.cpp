/*
 * Reads a job's photos from JSON, checking each photo's fields and its base64 image, and writes
 * them back out. readPhoto throws a Refusal at the first fault it finds. readEachPhoto catches
 * that refusal for each photo, so faulty photos go to skipped while the others are kept.
 * readPhotos instead turns the first skipped fault into the error for the whole list. photosList
 * writes each photo either with its image or with only its decoded byte count, and base64Problem
 * and base64Bytes check the text and work out its size without decoding it.
 */
#include "photos.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace sarkelo::job {
namespace {

// This is the base64 alphabet without "=", which base64Problem allows only as trailing padding.
bool inAlphabet(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
           || c == '/';
}

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

constexpr std::string_view kCaption = "caption";
constexpr std::string_view kType = "type";
constexpr std::string_view kWidth = "width";
constexpr std::string_view kHeight = "height";
constexpr std::string_view kData = "data";
constexpr std::string_view kBytes = "bytes";

// Thrown inside readPhotos only: the first fault ends the reading.
struct Refusal
{
    PhotoError error;
};

// A limit as it is set: "12 MiB".
std::string mebibytes(std::size_t bytes)
{
    return std::to_string(bytes >> 20) + " MiB";
}

// For example, index 3 with key "width" gives "photos[3].width", and no key gives "photos[3]".
std::string at(std::size_t index, std::string_view key = {})
{
    std::string path = "photos[" + std::to_string(index) + "]";
    return key.empty() ? path : path + "." + std::string(key);
}

// Only a JSON integer is accepted, so 10.0 is refused. The range 1..kMaxPhotoSide is checked on
// the 64-bit value before it is narrowed to int.
int side(const Json &photo, std::string_view key, std::size_t index)
{
    const auto it = photo.find(key);
    if (it == photo.end()) {
        throw Refusal{{at(index, key), "is required"}};
    }
    if (!it->is_number_integer() || it->get<std::int64_t>() < 1
        || it->get<std::int64_t>() > kMaxPhotoSide) {
        throw Refusal{
            {at(index, key),
             "must be a whole number of pixels from 1 to " + std::to_string(kMaxPhotoSide)}};
    }
    return static_cast<int>(it->get<std::int64_t>());
}

Photo readPhoto(const Json &photo, std::size_t index)
{
    if (!photo.is_object()) {
        throw Refusal{
            {at(index), "must be an object with the photo's caption, type, size and data"}};
    }
    // Unknown keys are refused before any value is checked. "bytes", which the summary writes, is
    // among them, so a summary does not read back as photos.
    for (const auto &item : photo.items()) {
        const std::string &key = item.key();
        if (key != kCaption && key != kType && key != kWidth && key != kHeight && key != kData) {
            throw Refusal{{at(index, key), "is not a field of this format"}};
        }
    }
    Photo result;
    // The caption is optional; when it is absent, the Photo's default caption stays.
    if (const auto it = photo.find(kCaption); it != photo.end()) {
        if (!it->is_string()) {
            throw Refusal{{at(index, kCaption), "must be a text"}};
        }
        result.caption = it->get<std::string>();
    }
    const auto type = photo.find(kType);
    // A missing type, a type that is not a string and a word that is not a PhotoType all give the
    // same error.
    const auto word = type != photo.end() && type->is_string()
                          ? wordOf<PhotoType>(type->get_ref<const std::string &>())
                          : std::nullopt;
    if (!word) {
        throw Refusal{{at(index, kType), "must be " + alternatives<PhotoType>(true)}};
    }
    result.type = *word;
    result.width = side(photo, kWidth, index);
    result.height = side(photo, kHeight, index);
    const auto data = photo.find(kData);
    if (data == photo.end() || !data->is_string()) {
        throw Refusal{{at(index, kData), "must be the image as a base64 text"}};
    }
    const auto &text = data->get_ref<const std::string &>();
    if (const auto problem = base64Problem(text)) {
        throw Refusal{{at(index, kData), *problem}};
    }
    // The image is held through a shared pointer to const, so copies of a Photo share one text.
    result.data = std::make_shared<const std::string>(text);
    return result;
}

} // namespace

// Only a value that is not an array fails as a whole; every element is read on its own, and its
// index in the path refers to its place in the input.
std::variant<PhotosRead, PhotoError> readEachPhoto(const Json &value)
{
    if (!value.is_array()) {
        return PhotoError{"photos", "must be a list of photos"};
    }
    PhotosRead read;
    read.photos.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        try {
            read.photos.push_back(readPhoto(value[i], i));
        } catch (const Refusal &refusal) {
            read.skipped.push_back(refusal.error);
        }
    }
    return read;
}

// The photos are accepted only when none was skipped; otherwise the first refusal, in input order,
// is returned.
std::variant<std::vector<Photo>, PhotoError> readPhotos(const Json &value)
{
    auto read = readEachPhoto(value);
    if (auto *error = std::get_if<PhotoError>(&read)) {
        return std::move(*error);
    }
    auto &each = std::get<PhotosRead>(read);
    if (!each.skipped.empty()) {
        return std::move(each.skipped.front());
    }
    return std::move(each.photos);
}

namespace {

// A photo's fields in the file's order; the image itself, or only its size in bytes.
OrderedJson photosList(const std::vector<Photo> &photos, bool withImage)
{
    OrderedJson list = OrderedJson::array();
    for (const Photo &photo : photos) {
        OrderedJson item;
        item[kCaption] = photo.caption;
        item[kType] = name(photo.type);
        item[kWidth] = photo.width;
        item[kHeight] = photo.height;
        if (withImage) {
            // A photo without data writes an empty image text.
            item[kData] = photo.data ? *photo.data : std::string();
        } else {
            item[kBytes] = photo.bytes();
        }
        list.push_back(std::move(item));
    }
    return list;
}

} // namespace

OrderedJson photosJson(const std::vector<Photo> &photos)
{
    return photosList(photos, true);
}

OrderedJson photoSummaryJson(const std::vector<Photo> &photos)
{
    return photosList(photos, false);
}

// A total of exactly kMaxJobPhotoBytes is still accepted.
std::optional<PhotoError> jobPhotosProblem(std::size_t totalBytes)
{
    if (totalBytes <= kMaxJobPhotoBytes) {
        return std::nullopt;
    }
    return PhotoError{"photos",
                      "the job's photos together hold " + std::to_string(totalBytes)
                          + " bytes, more than the " + mebibytes(kMaxJobPhotoBytes)
                          + " a job may have"};
}

// The checks run in a fixed order, so a text gets only the first problem found: empty, then
// length, then alphabet, then decoded size.
std::optional<std::string> base64Problem(std::string_view text)
{
    if (text.empty()) {
        return "must hold the image, as base64";
    }
    if (text.size() % 4 != 0) {
        return "is not base64: its length (" + std::to_string(text.size())
               + ") is not a multiple of 4";
    }
    std::size_t padding = 0;
    // At most two trailing "=" count as padding. The text is non-empty and a multiple of 4 here,
    // so the index stays in range.
    while (padding < 2 && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    // Padding is excluded from the scan, so "=" anywhere else is refused. The position is reported
    // counting from 1.
    for (std::size_t i = 0; i + padding < text.size(); ++i) {
        if (!inAlphabet(text[i])) {
            return "is not base64: character " + std::to_string(i + 1)
                   + " is none of A-Z, a-z, 0-9, + and /";
        }
    }
    if (base64Bytes(text) > kMaxPhotoBytes) {
        return "holds an image of " + std::to_string(base64Bytes(text)) + " bytes, more than the "
               + mebibytes(kMaxPhotoBytes) + " a photo may have";
    }
    return std::nullopt;
}

// Every 4 characters decode to 3 bytes, less one per trailing "=": 8 characters ending in "=="
// give 6 - 2 = 4 bytes.
std::size_t base64Bytes(std::string_view text)
{
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    return text.size() / 4 * 3 - padding;
}

// A photo without data has 0 bytes.
std::size_t Photo::bytes() const
{
    return data ? base64Bytes(*data) : 0;
}

// The same pointer, both null included, counts as equal. Otherwise the images must both be present
// and have equal texts, so a null image never equals an empty one.
bool operator==(const Photo &a, const Photo &b)
{
    const bool sameData = a.data == b.data || (a.data && b.data && *a.data == *b.data);
    return a.caption == b.caption && a.type == b.type && a.width == b.width && a.height == b.height
           && sameData;
}

// Sizes use decimal units: 300 bytes gives "1 kB", 1400 gives "1 kB" and 2,500,000 gives "2.5 MB".
std::string byteSizeText(std::size_t bytes)
{
    constexpr double kKilo = 1000.0;
    const auto value = static_cast<double>(bytes);
    std::array<char, 32> text{};
    if (value < kKilo * kKilo) {
        // At least 1 kB: a tiny image is not "0 kB".
        std::snprintf(text.data(), text.size(), "%.0f kB", std::max(1.0, value / kKilo));
    } else {
        std::snprintf(text.data(), text.size(), "%.1f MB", value / (kKilo * kKilo));
    }
    return text.data();
}

} // namespace sarkelo::job
