// A program using the JSON library the way another project would: it reads a
// document, changes it by path, writes it and checks the text.
#include <cstdio>
#include <string>

#include <quorlin/jsonobject.h>
#include <quorlin/utf8.h>

int main() {
  const IJsonObject document = JsonFromText(u"{\"name\": \"quorlin\", \"sizes\": [1, 2, 3]}");
  if (!document) {
    std::puts("the document did not read");
    return 1;
  }
  document->PutI(u"sizes[1]", 20);
  document->PutS(u"owner.city", u"Z\u00fcrich");
  document->Delete(u"name");

  std::string written;
  JsonUtf8FromUtf16(document->AsJSon(false, false), written);
  // Members are written in the order of their names' hashes.
  const std::string expected = "{\"owner\":{\"city\":\"Z\xC3\xBCrich\"},\"sizes\":[1,20,3]}";
  std::printf("%s\n", written.c_str());
  if (written != expected) {
    std::printf("expected %s\n", expected.c_str());
    return 1;
  }
  return 0;
}
