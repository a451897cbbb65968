// The smallest base for objects that can take their content from one another.
#pragma once

#include <string>

class TPersistent {
  public:
    virtual ~TPersistent() = default;

    virtual std::string ClassName() const { return "TPersistent"; }

    // Subclasses accept the sources they understand and pass the rest here, which refuses them.
    virtual void Assign(const TPersistent* source);

  protected:
    TPersistent() = default;
    TPersistent(const TPersistent&) = default;
    TPersistent& operator=(const TPersistent&) = default;
};
