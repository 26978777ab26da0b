#include "xml/xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> ChildNames(const CXmlNode& node) {
  std::vector<std::string> names;
  for (const CXmlNode* child = node.firstChild; child != nullptr; child = child->nextSibling) {
    names.push_back(child->name.GetChars());
  }
  return names;
}

TEST(XmlTreeTest, NodesAndAttributesAreTrimmedAndOrdered) {
  CXmlNode root(" Point ");
  EXPECT_STREQ(root.name.GetChars(), "Point");
  EXPECT_EQ(root.text.GetLength(), 0);
  EXPECT_EQ(root.firstChild, nullptr);
  EXPECT_EQ(root.lastChild, nullptr);
  EXPECT_EQ(root.firstAttribute, nullptr);
  EXPECT_EQ(root.FindChild("Name"), nullptr);
  EXPECT_EQ(root.FindAttribute("ID"), nullptr);

  CXmlNode* a = new CXmlNode("a");
  a->name = "  a  ";  // AppendChild trims name and text with the blank only
  a->text = " \tx ";
  root.AppendChild(a);
  root.AppendChild(new CXmlNode("b"));
  CXmlNode* c = new CXmlNode("c");
  root.AppendChild(c);
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_STREQ(a->text.GetChars(), "\tx");
  EXPECT_EQ(root.lastChild, c);
  EXPECT_EQ(c->nextSibling, nullptr);

  CXmlAttr* p = new CXmlAttr(" p ", " 1 ");
  EXPECT_STREQ(p->name.GetChars(), " p ");  // copied unchanged until added
  root.AddAttribute(p);
  root.AddAttribute(new CXmlAttr("q", "2"));
  root.AddAttribute(new CXmlAttr("r", "3"));
  std::string order;
  for (const CXmlAttr* attr = root.firstAttribute; attr != nullptr; attr = attr->next) {
    order += std::string(attr->name.GetChars()) + "=" + attr->value.GetChars() + ";";
  }
  EXPECT_EQ(order, "r=3;q=2;p=1;");
}

TEST(XmlTreeTest, LookupsAreExactAndOneLevelDeep) {
  CXmlNode root("Record");
  CXmlNode* first = new CXmlNode("Name");
  CXmlNode* holder = new CXmlNode("Grid");
  holder->AppendChild(new CXmlNode("East"));
  root.AppendChild(new CXmlNode("name"));
  root.AppendChild(first);
  root.AppendChild(holder);
  root.AppendChild(new CXmlNode("Name"));
  EXPECT_EQ(root.FindChild("Name"), first);  // the earlier of two
  EXPECT_EQ(root.FindChild("Grid"), holder);
  EXPECT_EQ(root.FindChild("East"), nullptr);  // grandchildren are not searched
  EXPECT_EQ(root.FindChild("NAME"), nullptr);
  EXPECT_EQ(root.FindChild("Nam"), nullptr);

  root.AddAttribute(new CXmlAttr("ID", "1"));
  root.AddAttribute(new CXmlAttr("id", "x"));
  root.AddAttribute(new CXmlAttr("ID", "2"));
  EXPECT_STREQ(root.FindAttribute("ID")->value.GetChars(), "2");  // the later of two
  EXPECT_STREQ(root.FindAttribute("id")->value.GetChars(), "x");
  EXPECT_EQ(root.FindAttribute("I"), nullptr);
}

// Deleting a large tree releases every node and attribute once (checked by
// the leak and memory checkers the suite runs under) and uses no stack per
// level: a chain a million deep, with siblings and attributes at each level.
TEST(XmlTreeTest, ReleasesDeepAndWideTrees) {
  CXmlNode* root = new CXmlNode("root");
  CXmlNode* node = root;
  for (int depth = 0; depth < 1000000; ++depth) {
    CXmlNode* child = new CXmlNode("n");
    node->AppendChild(child);
    if (depth % 10 == 0) {
      node->AppendChild(new CXmlNode("leaf"));
      node->AddAttribute(new CXmlAttr("k", "v"));
    }
    node = child;
  }
  for (int i = 0; i < 100000; ++i) root->AppendChild(new CXmlNode("wide"));
  delete root;
}

}  // namespace
