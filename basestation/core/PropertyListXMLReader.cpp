// Reads XML property-list documents through expat: a tree of element nodes is
// built while parsing and converted to objects afterwards.
#include <expat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "basestation/core/PropertyList.h"
#include "basestation/core/PropertyListContainer.h"
#include "basestation/core/PropertyListXML.h"

namespace {

// The element names the format knows, recognised once when an element starts.
enum class Element : uint8_t { kOther, kPlist, kDict, kArray, kKey, kString, kInteger, kData, kDate, kTrue, kFalse, kReal };

struct KnownName {
  const char* name;
  Element element;
};

const KnownName kKnownNames[] = {
    {"plist", Element::kPlist},     {"dict", Element::kDict},  {"array", Element::kArray}, {"key", Element::kKey},
    {"string", Element::kString},   {"integer", Element::kInteger}, {"data", Element::kData},
    {"date", Element::kDate},       {"true", Element::kTrue},  {"false", Element::kFalse}, {"real", Element::kReal},
};

const KnownName* FindKnownName(const char* name) {
  for (const KnownName& known : kKnownNames)
    if (known.name[0] == name[0] && std::strcmp(known.name, name) == 0) return &known;
  return nullptr;
}

struct PLXXMLNode {
  PLXXMLNode* next;
  PLXXMLNode* parent;
  PLXXMLNode* firstChild;
  PLXXMLNode* lastChild;
  const char* name;  // a constant for the names above, else the tree's own copy
  // The node's character data: a run of the tree's text store. Only nodes
  // that conversion reads collect it (see PLXXMLStartElement).
  size_t textOffset;
  size_t textLength;
  Element element;
  bool collects;
  bool reachable;  // the root, or a child of a reachable container
};

bool IsContainer(Element element) {
  return element == Element::kPlist || element == Element::kDict || element == Element::kArray;
}

// Large documents hold hundreds of thousands of elements, so nodes come from
// blocks and all character data goes into one store; per-node allocations
// made reading several times slower.
constexpr size_t kNodesPerBlock = 512;

struct PLXXMLTree {
  XML_Parser parser = nullptr;
  PLXXMLNode* root = nullptr;
  PLXXMLNode* current = nullptr;
  int32_t depth = 0;
  StatusCode status = kNoErr;  // the first failure seen by a handler
  std::vector<PLXXMLNode*> blocks;
  size_t usedInBlock = kNodesPerBlock;
  std::unordered_set<std::string> otherNames;
  std::string text;

  ~PLXXMLTree() {
    for (PLXXMLNode* block : blocks) std::free(block);
  }


  PLXXMLNode* NewNode(const char* name) {
    try {
      if (usedInBlock == kNodesPerBlock) {
        blocks.reserve(blocks.size() + 1);
        PLXXMLNode* block = static_cast<PLXXMLNode*>(std::calloc(kNodesPerBlock, sizeof(PLXXMLNode)));
        if (!block) return nullptr;
        blocks.push_back(block);
        usedInBlock = 0;
      }
      PLXXMLNode* node = &blocks.back()[usedInBlock];
      if (const KnownName* known = FindKnownName(name)) {
        node->name = known->name;
        node->element = known->element;
      } else {
        node->name = otherNames.emplace(name).first->c_str();
        node->element = Element::kOther;
      }
      ++usedInBlock;
      return node;
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
};

void Fail(PLXXMLTree* tree, StatusCode status) {
  if (tree->status == kNoErr) tree->status = status;
  XML_StopParser(tree->parser, XML_FALSE);
}

void XMLCALL PLXXMLStartElement(void* userData, const XML_Char* name, const XML_Char** attributes) {
  PLXXMLTree* tree = static_cast<PLXXMLTree*>(userData);
  if (tree->status) return;
  // One level for "plist" itself, then one per object.
  if (tree->depth >= kPLXMaxNestingDepth + 1) return Fail(tree, kMalformedErr);
  PLXXMLNode* node = tree->NewNode(name);
  if (!node) return Fail(tree, kNoMemoryErr);
  PLXXMLNode* parent = tree->current;
  node->parent = parent;
  node->reachable = !parent || (parent->reachable && IsContainer(parent->element));
  // Conversion reads the text of reachable elements that are not containers:
  // a container's own characters are the white space between its elements,
  // and nothing below a leaf is ever converted. While such a node is open no
  // other node collects, so its text stays one run at the end of the store.
  node->collects = node->reachable && !IsContainer(node->element);
  node->textOffset = tree->text.size();
  if (parent) {
    if (parent->lastChild)
      parent->lastChild->next = node;
    else
      parent->firstChild = node;
    parent->lastChild = node;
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
  PLXXMLNode* node = tree->current;
  if (tree->status || !node || !node->collects) return;
  try {
    tree->text.append(text, static_cast<size_t>(length));
  } catch (const std::bad_alloc&) {
    return Fail(tree, kNoMemoryErr);
  }
  node->textLength += static_cast<size_t>(length);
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

struct Converter {
  const std::string& text;

  const char* TextOf(PLXXMLNode* node, uint32_t* outLength) const {
    *outLength = static_cast<uint32_t>(node->textLength);
    return text.data() + node->textOffset;
  }

  StatusCode Array(PLXXMLNode* node, PLXObject** outObject) const;
  StatusCode Dictionary(PLXXMLNode* node, PLXObject** outObject) const;
  StatusCode Node(PLXXMLNode* node, PLXObject** outObject) const;
};

StatusCode Converter::Array(PLXXMLNode* node, PLXObject** outObject) const {
  PLXObject* array = nullptr;
  StatusCode err = PLXArrayCreate(0, &kPLXStandardElementCallbacks, &array);
  if (err) return err;
  for (PLXXMLNode* child = node->firstChild; child && !err; child = child->next) {
    PLXObject* element = nullptr;
    err = Node(child, &element);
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

StatusCode Converter::Dictionary(PLXXMLNode* node, PLXObject** outObject) const {
  PLXObject* dictionary = nullptr;
  StatusCode err = PLXDictionaryCreate(0, 0, &kPLXStandardKeyCallbacks, &kPLXStandardElementCallbacks, &dictionary);
  if (err) return err;
  for (PLXXMLNode* child = node->firstChild; child && !err; child = child->next->next) {
    if (child->element != Element::kKey || !child->next) {
      err = kMalformedErr;
      break;
    }
    uint32_t length = 0;
    const char* text = TextOf(child, &length);
    PLXObject* key = nullptr;
    err = PLXStringCreate(0, text, static_cast<int32_t>(length), &key);
    if (err) break;
    PLXObject* value = nullptr;
    err = Node(child->next, &value);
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

StatusCode Converter::Node(PLXXMLNode* node, PLXObject** outObject) const {
  uint32_t length = 0;
  switch (node->element) {
    case Element::kArray:
      return Array(node, outObject);
    case Element::kDict:
      return Dictionary(node, outObject);
    case Element::kData: {
      const char* text = TextOf(node, &length);
      return PLXDataCreate(0, kPLXDataKindBase64, text, static_cast<int32_t>(length), outObject);
    }
    case Element::kDate: {
      const char* text = TextOf(node, &length);
      PLXDateFields fields;
      if (PLXParseDateText(text, static_cast<int32_t>(length), &fields) != kNoErr) return kDateErr;
      return PLXDateCreate(0, &fields, outObject);
    }
    case Element::kString: {
      const char* text = TextOf(node, &length);
      return PLXStringCreate(0, text, static_cast<int32_t>(length), outObject);
    }
    case Element::kInteger: {
      const char* text = TextOf(node, &length);
      return PLXNumberCreate(0, PLXParseInteger(text, static_cast<int32_t>(length), 10), outObject);
    }
    case Element::kTrue:
      *outObject = kPLXBooleanTrue;
      return kNoErr;
    case Element::kFalse:
      *outObject = kPLXBooleanFalse;
      return kNoErr;
    case Element::kReal:
      return kUnsupportedErr;
    default:
      return kMalformedErr;
  }
}

StatusCode ParseDocument(const void* bytes, size_t length, PLXObject** outObject) {
  if (length > static_cast<size_t>(INT_MAX)) return kSizeErr;
  PLXXMLTree tree;
  try {
    // Character data never outgrows the document, so the store is sized once.
    tree.text.reserve(length);
  } catch (const std::bad_alloc&) {
    return kNoMemoryErr;
  }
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
  if (!err && tree.root->element != Element::kPlist) err = kNoPlistRootErr;
  if (!err && (!tree.root->firstChild || tree.root->firstChild->next)) err = kMalformedErr;
  PLXObject* object = nullptr;
  if (!err) err = Converter{tree.text}.Node(tree.root->firstChild, &object);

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
