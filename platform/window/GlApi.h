// GlApi: the OpenGL ES 3.0 / desktop 3.3 core functions the window front end calls, loaded at run
// time from the current context (no link-time GL library, so one binary serves both kinds of
// context). Types and constants come from the GLES 3 header, else the desktop core header.
#pragma once

#if defined(COURIER_GL_DESKTOP_HEADERS)
#include <GL/glcorearb.h>
#else
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>
#endif

namespace engine {

// Every entry point used, once: X(name without the gl prefix, the upper-case name in its PFN type).
#define ENGINE_GL_FUNCTIONS(X)                        \
  X(ActiveTexture, ACTIVETEXTURE)                     \
  X(AttachShader, ATTACHSHADER)                       \
  X(BindBuffer, BINDBUFFER)                           \
  X(BindFramebuffer, BINDFRAMEBUFFER)                 \
  X(BlitFramebuffer, BLITFRAMEBUFFER)                 \
  X(BindRenderbuffer, BINDRENDERBUFFER)               \
  X(BindTexture, BINDTEXTURE)                         \
  X(BindVertexArray, BINDVERTEXARRAY)                 \
  X(BlendFuncSeparate, BLENDFUNCSEPARATE)             \
  X(BufferData, BUFFERDATA)                           \
  X(CheckFramebufferStatus, CHECKFRAMEBUFFERSTATUS)   \
  X(Clear, CLEAR)                                     \
  X(ClearColor, CLEARCOLOR)                           \
  X(CompileShader, COMPILESHADER)                     \
  X(CreateProgram, CREATEPROGRAM)                     \
  X(CreateShader, CREATESHADER)                       \
  X(CullFace, CULLFACE)                               \
  X(DeleteBuffers, DELETEBUFFERS)                     \
  X(DeleteFramebuffers, DELETEFRAMEBUFFERS)           \
  X(DeleteProgram, DELETEPROGRAM)                     \
  X(DeleteRenderbuffers, DELETERENDERBUFFERS)         \
  X(DeleteShader, DELETESHADER)                       \
  X(DeleteTextures, DELETETEXTURES)                   \
  X(DeleteVertexArrays, DELETEVERTEXARRAYS)           \
  X(DepthFunc, DEPTHFUNC)                             \
  X(DepthMask, DEPTHMASK)                             \
  X(Disable, DISABLE)                                 \
  X(DrawArrays, DRAWARRAYS)                           \
  X(DrawElements, DRAWELEMENTS)                       \
  X(DrawElementsInstanced, DRAWELEMENTSINSTANCED)     \
  X(Enable, ENABLE)                                   \
  X(EnableVertexAttribArray, ENABLEVERTEXATTRIBARRAY) \
  X(Finish, FINISH)                                   \
  X(FramebufferRenderbuffer, FRAMEBUFFERRENDERBUFFER) \
  X(FramebufferTexture2D, FRAMEBUFFERTEXTURE2D)       \
  X(FrontFace, FRONTFACE)                             \
  X(GenBuffers, GENBUFFERS)                           \
  X(GenFramebuffers, GENFRAMEBUFFERS)                 \
  X(GenRenderbuffers, GENRENDERBUFFERS)               \
  X(GenTextures, GENTEXTURES)                         \
  X(GenVertexArrays, GENVERTEXARRAYS)                 \
  X(GetError, GETERROR)                               \
  X(GetIntegerv, GETINTEGERV)                         \
  X(GetProgramInfoLog, GETPROGRAMINFOLOG)             \
  X(GetProgramiv, GETPROGRAMIV)                       \
  X(GetShaderInfoLog, GETSHADERINFOLOG)               \
  X(GetShaderiv, GETSHADERIV)                         \
  X(GetString, GETSTRING)                             \
  X(GetUniformLocation, GETUNIFORMLOCATION)           \
  X(LinkProgram, LINKPROGRAM)                         \
  X(PixelStorei, PIXELSTOREI)                         \
  X(ReadPixels, READPIXELS)                           \
  X(RenderbufferStorage, RENDERBUFFERSTORAGE)         \
  X(Scissor, SCISSOR)                                 \
  X(ShaderSource, SHADERSOURCE)                       \
  X(TexImage2D, TEXIMAGE2D)                           \
  X(TexParameteri, TEXPARAMETERI)                     \
  X(Uniform1f, UNIFORM1F)                             \
  X(Uniform1i, UNIFORM1I)                             \
  X(Uniform2f, UNIFORM2F)                             \
  X(Uniform3f, UNIFORM3F)                             \
  X(Uniform3fv, UNIFORM3FV)                           \
  X(Uniform4f, UNIFORM4F)                             \
  X(Uniform4fv, UNIFORM4FV)                           \
  X(UniformMatrix3fv, UNIFORMMATRIX3FV)               \
  X(UniformMatrix4fv, UNIFORMMATRIX4FV)               \
  X(UseProgram, USEPROGRAM)                           \
  X(VertexAttribDivisor, VERTEXATTRIBDIVISOR)         \
  X(VertexAttribPointer, VERTEXATTRIBPOINTER)         \
  X(Viewport, VIEWPORT)

struct GlApi {
#define ENGINE_GL_MEMBER(name, upper) PFNGL##upper##PROC name = nullptr;
  ENGINE_GL_FUNCTIONS(ENGINE_GL_MEMBER)
#undef ENGINE_GL_MEMBER

  // Loads every entry point through `getProc` (glfwGetProcAddress) for the current context;
  // throws std::runtime_error naming the first one the driver lacks.
  void Load(void* (*getProc)(const char*));
  bool Loaded() const { return Clear != nullptr; }
};

// The functions of the context made current by GlfwBackend; empty until it loads them.
GlApi& Gl();

}  // namespace engine
