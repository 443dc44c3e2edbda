// Reads XML property-list documents through expat: a tree of element nodes is
// built while parsing and converted to objects afterwards.
#include <expat.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "basestation/core/PropertyList.h"
#include "basestation/core/PropertyListContainer.h"
#include "basestation/core/PropertyListXML.h"

namespace {

struct PLXXMLNode {
  PLXXMLNode* next;
  PLXXMLNode* parent;
  PLXXMLNode* firstChild;
  PLXXMLNode* lastChild;
  char* name;
  PLXObject* text;
};

struct PLXXMLTree {
  XML_Parser parser;
  PLXXMLNode* root;
  PLXXMLNode* current;
  int32_t depth;
  StatusCode status;  // the first failure seen by a handler
};

void FreeTree(PLXXMLNode* node) {
  // Iterative, so that freeing cannot recurse as deep as the document.
  while (node) {
    if (node->firstChild) {
      PLXXMLNode* child = node->firstChild;
      node->firstChild = child->next;
      child->next = nullptr;
      child->parent = node;
      node = child;
      continue;
    }
    PLXXMLNode* parent = node->parent;
    std::free(node->name);
    if (node->text) PLXRelease(node->text);
    std::free(node);
    node = parent;
  }
}

void Fail(PLXXMLTree* tree, StatusCode status) {
  if (tree->status == kNoErr) tree->status = status;
  XML_StopParser(tree->parser, XML_FALSE);
}

void XMLCALL PLXXMLStartElement(void* userData, const XML_Char* name, const XML_Char** attributes) {
  PLXXMLTree* tree = static_cast<PLXXMLTree*>(userData);
  if (tree->status) return;
  // One level for "plist" itself, then one per object.
  if (tree->depth >= kPLXMaxNestingDepth + 1) return Fail(tree, kMalformedErr);
  PLXXMLNode* node = static_cast<PLXXMLNode*>(std::calloc(1, sizeof(PLXXMLNode)));
  if (!node) return Fail(tree, kNoMemoryErr);
  size_t nameLength = std::strlen(name);
  node->name = static_cast<char*>(std::malloc(nameLength + 1));
  StatusCode err = node->name ? PLXDataCreate(0, kPLXDataKindBytes, nullptr, 0, &node->text) : kNoMemoryErr;
  if (err) {
    std::free(node->name);
    std::free(node);
    return Fail(tree, err);
  }
  std::memcpy(node->name, name, nameLength + 1);
  node->parent = tree->current;
  if (tree->current) {
    if (tree->current->lastChild)
      tree->current->lastChild->next = node;
    else
      tree->current->firstChild = node;
    tree->current->lastChild = node;
  } else if (!tree->root) {
    tree->root = node;
  }
  tree->current = node;
  ++tree->depth;
}

void XMLCALL PLXXMLEndElement(void* userData, const XML_Char* name) {
  PLXXMLTree* tree = static_cast<PLXXMLTree*>(userData);
  if (tree->status || !tree->current) return;
  tree->current = tree->current->parent;
  --tree->depth;
}

void XMLCALL PLXXMLCharacterData(void* userData, const XML_Char* text, int length) {
  PLXXMLTree* tree = static_cast<PLXXMLTree*>(userData);
  if (tree->status || !tree->current) return;
  StatusCode err = PLXDataAppendBytes(tree->current->text, text, length);
  if (err) Fail(tree, err);
}

// An internal subset is where entities would be declared, and entity
// expansion is how a small document grows without bound: refuse it whole.
void XMLCALL PLXXMLStartDoctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*,
                                int hasInternalSubset) {
  PLXXMLTree* tree = static_cast<PLXXMLTree*>(userData);
  if (hasInternalSubset) Fail(tree, kMalformedErr);
}

void XMLCALL PLXXMLEntityDeclaration(void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                     const XML_Char*, const XML_Char*, const XML_Char*) {
  Fail(static_cast<PLXXMLTree*>(userData), kMalformedErr);
}

// With an external DTD named, expat lets references to undeclared entities
// through as "skipped" and drops them from the text; that would lose
// characters silently.
void XMLCALL PLXXMLSkippedEntity(void* userData, const XML_Char*, int) {
  Fail(static_cast<PLXXMLTree*>(userData), kMalformedErr);
}

const char* TextOf(PLXXMLNode* node, uint32_t* outLength) {
  uint8_t* bytes = nullptr;
  uint32_t length = 0;
  PLXDataGetBytes(node->text, &bytes, &length);
  *outLength = length;
  return bytes ? reinterpret_cast<const char*>(bytes) : "";
}

StatusCode ConvertNode(PLXXMLNode* node, PLXObject** outObject);

StatusCode ConvertArray(PLXXMLNode* node, PLXObject** outObject) {
  PLXObject* array = nullptr;
  StatusCode err = PLXArrayCreate(0, &kPLXStandardElementCallbacks, &array);
  if (err) return err;
  for (PLXXMLNode* child = node->firstChild; child && !err; child = child->next) {
    PLXObject* element = nullptr;
    err = ConvertNode(child, &element);
    if (err) break;
    err = PLXArrayAppendValue(array, element);
    PLXRelease(element);
  }
  if (err) {
    PLXRelease(array);
    return err;
  }
  *outObject = array;
  return kNoErr;
}

StatusCode ConvertDictionary(PLXXMLNode* node, PLXObject** outObject) {
  PLXObject* dictionary = nullptr;
  StatusCode err = PLXDictionaryCreate(0, 0, &kPLXStandardKeyCallbacks, &kPLXStandardElementCallbacks, &dictionary);
  if (err) return err;
  for (PLXXMLNode* child = node->firstChild; child && !err; child = child->next->next) {
    if (std::strcmp(child->name, "key") != 0 || !child->next) {
      err = kMalformedErr;
      break;
    }
    uint32_t length = 0;
    const char* text = TextOf(child, &length);
    PLXObject* key = nullptr;
    err = PLXStringCreate(0, text, static_cast<int32_t>(length), &key);
    if (err) break;
    PLXObject* value = nullptr;
    err = ConvertNode(child->next, &value);
    if (!err) {
      err = PLXDictionarySetValue(dictionary, key, value);
      PLXRelease(value);
    }
    PLXRelease(key);
  }
  if (err) {
    PLXRelease(dictionary);
    return err;
  }
  *outObject = dictionary;
  return kNoErr;
}

StatusCode ConvertNode(PLXXMLNode* node, PLXObject** outObject) {
  const char* name = node->name;
  uint32_t length = 0;
  StatusCode err;
  switch (name[0]) {
    case 'a':
      if (std::strcmp(name, "array") == 0) return ConvertArray(node, outObject);
      break;
    case 'd':
      if (std::strcmp(name, "dict") == 0) return ConvertDictionary(node, outObject);
      if (std::strcmp(name, "data") == 0) {
        const char* text = TextOf(node, &length);
        return PLXDataCreate(0, kPLXDataKindBase64, text, static_cast<int32_t>(length), outObject);
      }
      if (std::strcmp(name, "date") == 0) {
        const char* text = TextOf(node, &length);
        PLXDateFields fields;
        err = PLXParseDateText(text, static_cast<int32_t>(length), &fields);
        if (err) return kDateErr;
        return PLXDateCreate(0, &fields, outObject);
      }
      break;
    case 's':
      if (std::strcmp(name, "string") == 0) {
        const char* text = TextOf(node, &length);
        return PLXStringCreate(0, text, static_cast<int32_t>(length), outObject);
      }
      break;
    case 'i':
      if (std::strcmp(name, "integer") == 0) {
        const char* text = TextOf(node, &length);
        return PLXNumberCreate(0, PLXParseInteger(text, static_cast<int32_t>(length), 10), outObject);
      }
      break;
    case 't':
      if (std::strcmp(name, "true") == 0) {
        *outObject = kPLXBooleanTrue;
        return kNoErr;
      }
      break;
    case 'f':
      if (std::strcmp(name, "false") == 0) {
        *outObject = kPLXBooleanFalse;
        return kNoErr;
      }
      break;
    case 'r':
      if (std::strcmp(name, "real") == 0) return kUnsupportedErr;
      break;
  }
  return kMalformedErr;
}

StatusCode ParseDocument(const void* bytes, size_t length, PLXObject** outObject) {
  if (length > static_cast<size_t>(INT_MAX)) return kSizeErr;
  PLXXMLTree tree = {};
  tree.parser = XML_ParserCreate(nullptr);
  if (!tree.parser) return kNoMemoryErr;
  XML_SetUserData(tree.parser, &tree);
  XML_SetElementHandler(tree.parser, PLXXMLStartElement, PLXXMLEndElement);
  XML_SetCharacterDataHandler(tree.parser, PLXXMLCharacterData);
  XML_SetStartDoctypeDeclHandler(tree.parser, PLXXMLStartDoctype);
  XML_SetEntityDeclHandler(tree.parser, PLXXMLEntityDeclaration);
  XML_SetSkippedEntityHandler(tree.parser, PLXXMLSkippedEntity);

  XML_Status parsed = XML_Parse(tree.parser, static_cast<const char*>(bytes), static_cast<int>(length), XML_TRUE);
  StatusCode err = tree.status;
  if (!err && parsed != XML_STATUS_OK) err = kMalformedErr;
  if (!err && !tree.root) err = kMalformedErr;
  if (!err && std::strcmp(tree.root->name, "plist") != 0) err = kNoPlistRootErr;
  if (!err && (!tree.root->firstChild || tree.root->firstChild->next)) err = kMalformedErr;
  PLXObject* object = nullptr;
  if (!err) err = ConvertNode(tree.root->firstChild, &object);

  FreeTree(tree.root);
  XML_ParserFree(tree.parser);
  if (err) return err;
  *outObject = object;
  return kNoErr;
}

}  // namespace

StatusCode PLXCreateFromXMLData(int32_t allocator, int32_t option, const void* bytes, size_t length,
                                PLXObject** outObject) {
  if (allocator != 0 || bytes == nullptr || outObject == nullptr) return kParamErr;
  if (option == kPLXXMLOptionPlain) return ParseDocument(bytes, length, outObject);
  if (option != kPLXXMLOptionCompressed) return kUnsupportedErr;

  uint8_t* document = nullptr;
  size_t documentLength = 0;
  StatusCode err = PLXDecompressData(bytes, length, &document, &documentLength);
  if (err) return err;
  err = ParseDocument(document, documentLength, outObject);
  std::free(document);
  return err;
}
