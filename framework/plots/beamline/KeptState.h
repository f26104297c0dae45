// Fields of an object kept while it draws elsewhere: a window that draws
// onto a printer, a metafile or a bitmap points its device, extent and
// offsets there, and gets its own back, whatever the drawing did with them,
// when the drawing is done.
#pragma once
#include <tuple>

template <typename... T>
class KeptState {
public:
  explicit KeptState(T&... fields) : fields(fields...), kept(fields...) {}
  ~KeptState() { fields = kept; }
  KeptState(const KeptState&) = delete;
  KeptState& operator=(const KeptState&) = delete;

private:
  std::tuple<T&...> fields;
  std::tuple<T...> kept;
};
